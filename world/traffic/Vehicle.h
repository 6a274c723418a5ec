#pragma once
// A car, scooter or bicycle of the street's traffic, or a parked one.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"
#include "world/ResetOnCopy.h"
#include "world/traffic/IDestructiblePart.h"

namespace engine {
class AudioClip;
class AudioSource;
class Collider;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine
class TriggerZone;
class VehicleControlNode;
class VehiclePassenger;
class VehicleSpawner;
class VehicleWheel;

/// On the body (child "Body" of the template) of every vehicle. A lane vehicle is a physical body
/// on wheel colliders that steers at a point ahead on its lane while the skater is within
/// `PHYSICS_LOD_DISTANCE` in z, and otherwise glides kinematically along the lane curve
/// ("lerping"); it keeps to the speed of the control node it last passed, stops while anything is
/// in its brake sensor and honks at what enters its horn sensor. A vehicle without a lane is
/// parked: it settles for a second on its handbrake and is then frozen.
///
/// Template children: "COM", "Collision" (its colliders, on the "Vehicle" layer), "LookAhead",
/// "Mesh" (optionally with "VehicleShadow"), "BrakeSensor" and "HornSensor" (trigger zones).
class Vehicle : public engine::Serializable<Vehicle>, public IDestructiblePart {
public:
    enum class VehicleState : int32_t { Invalid = 0, Load = 1, Lerping = 2, Physics = 3, Stopped = 4 };

    /// Shortest time between two steering-target updates, seconds.
    static constexpr float NODE_REFRESH_PERIOD = 0.3f;
    /// Metres in z within which the vehicle is simulated.
    static constexpr float PHYSICS_LOD_DISTANCE = 45.0f;
    /// Metres behind the rider's pelvis at which a lane vehicle leaves.
    static constexpr float MAX_BEHIND = 50.0f;

    void VisitFields(engine::FieldVisitor& v);

    // --- Tuning (template) --------------------------------------------------------------------
    float motorTorque = 100.0f;
    float brakeTorque = 100.0f;
    /// Metres ahead of the look-ahead point at which the steering target lies.
    float lookAheadDistance = 4.0f;
    /// Share of the speed taken off per second while Stopped.
    float brakeStrength = 10.0f;
    float frontWheelForwardStiffness = 1.0f, frontWheelLateralStiffness = 1.0f;
    float rearWheelForwardStiffness = 1.0f, rearWheelLateralStiffness = 1.0f;
    std::shared_ptr<engine::AudioClip> hornSound;
    float hornDurationMin = 1.5f, hornDurationMax = 2.0f;
    /// Never drives under its own power.
    bool alwaysBrake = false;
    /// Any collision crashes it (bicycles, scooters).
    bool crashOnCollision = false;
    engine::Ref<VehiclePassenger> passenger;

    // --- State --------------------------------------------------------------------------------
    VehicleState state = VehicleState::Invalid;
    VehicleState nextState = VehicleState::Invalid;
    float lastTargetUpdate = 0.0f;
    engine::Ref<VehicleControlNode> currentNode;
    glm::vec3 currentTarget{0.0f};
    int32_t currentNodeIndex = -1;
    float startTorque = 100.0f;
    /// Degrees, positive to the right.
    float steeringAngle = 0.0f;
    bool bPhysicsEnabled = true;
    bool isHonking = false;
    bool handbrake = false;
    bool crashed = false;
    float yOffsetResting = 0.0f;
    float lerpingDistance = 0.0f;
    float lerpingVelocity = 0.0f, lerpingVelocityVelocity = 0.0f;
    glm::vec3 positionVelocity{0.0f};
    float endLerpingVelocity = 0.0f, endLerpingVelocityVelocity = 0.0f;

    // --- Operations ---------------------------------------------------------------------------
    /// One-time set-up (children, body, sensors); runs at creation and before the first placing.
    void Init();
    /// Back to the template pose, state Invalid, no lane.
    void Reset();
    /// `Reset` and the passenger's reset (the lane's section is torn down).
    void TearDown();
    void SetPositionAndRotation(glm::vec3 position, glm::quat rotation);
    void SetSpawner(VehicleSpawner* lane);
    [[nodiscard]] VehicleSpawner* spawner() const { return spawner_->get(); }
    /// Has a lane, and the lane a curve.
    [[nodiscard]] bool isOnPath() const;
    void ChangeState(VehicleState s);
    /// Held: settles with physics for a second, then frozen. Released: physics off.
    void EnableHandbrake(bool enable);
    /// Frees the body's constraints and throws the passenger (once; only with `crashOnCollision`).
    void Crash();
    /// As a destructible's part: throws the passenger along the blast.
    void Destruct(glm::vec3 force) override;
    /// Hands the vehicle back to its lane (nothing without one).
    void Despawn();
    void EnablePhysics(bool enable);
    void EnableAudio(bool enable);
    void EnableShadow(bool enable);
    void EnableWheelColliders(bool enable);

    [[nodiscard]] engine::Rigidbody* rBody() const { return rBody_->get(); }
    [[nodiscard]] engine::Transform* lookAhead() const { return lookAhead_->get(); }
    [[nodiscard]] TriggerZone* brakeSensor() const { return brakeSensor_->get(); }
    [[nodiscard]] TriggerZone* hornSensor() const { return hornSensor_->get(); }
    [[nodiscard]] const std::vector<engine::Ref<engine::Collider>>& vehicleColliders() const { return *vehicleColliders_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { Reset(); }
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void ApplyStateChanges();
    void EvaluateBraking();
    void EvaluateDistanceMode();
    void SteerToTarget();
    void AddLeftoverLerpingVelocity();
    void Lerp();
    void CheckBehind();
    void ClearLerpingVelocities();
    engine::Routine Resting();
    engine::Routine Honk();

    bool isInit_ = false;
    int vehicleDespawnLayer_ = -1;
    glm::vec3 startPosition_{0.0f};
    glm::quat startRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    ResetOnCopy<engine::Ref<VehicleSpawner>> spawner_;
    ResetOnCopy<engine::Ref<engine::Rigidbody>> rBody_;
    ResetOnCopy<engine::Ref<engine::GameObject>> colliderRoot_;
    ResetOnCopy<engine::Ref<engine::GameObject>> mesh_;
    ResetOnCopy<engine::Ref<engine::GameObject>> shadow_;
    ResetOnCopy<engine::Ref<engine::Transform>> lookAhead_;
    ResetOnCopy<engine::Ref<TriggerZone>> brakeSensor_;
    ResetOnCopy<engine::Ref<TriggerZone>> hornSensor_;
    ResetOnCopy<engine::Ref<engine::AudioSource>> mySound_;
    ResetOnCopy<std::shared_ptr<engine::AudioClip>> engineSound_;
    ResetOnCopy<std::vector<engine::Ref<VehicleWheel>>> wheels_;
    ResetOnCopy<std::vector<engine::Ref<engine::Collider>>> vehicleColliders_;
};
