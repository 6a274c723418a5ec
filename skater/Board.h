#pragma once
// The skateboard under the rider: its pose, its turn, the foot anchors and the crash flight.

#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Serializable.h"
#include "skater/SkateController.h"

namespace engine {
class Collider;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

class AudioMaterialManager;
class ParticleFX;
class Skater;
class WheelEffects;

/// While the skater rides, a kinematic child of the board mount that copies its animated target
/// bone each animation step, turns its trucks and rolls its deck with the steering, and keeps the
/// two foot anchors ("FrontFoot", "RearFoot") that the leg IK reaches for. When its skater
/// crashes it flies off as a free rigid body (`Crash`), until `Reset` mounts it again.
///
/// The physics' truck offsets and heights stay the template's; the board skin supplies the
/// deck's look, its foot offsets and the truck points that turn.
class Board : public engine::Serializable<Board> {
public:
    static constexpr float WHEELBASE = 0.6f;
    static constexpr float KINGPIN_ANGLE_SIN = 0.5f;
    static constexpr float IK_TARGET_ROTATE_SPEED = 20.0f;
    static constexpr float IK_TARGET_TRANSLATE_SMOOTH = 0.05f;
    /// Upward impulse of the crash flight.
    static constexpr float CRASH_UP_IMPULSE = 7.0f;

    Board() = default;
    /// A clone finds its own parts when it wakes.
    Board(const Board& other);
    void VisitFields(engine::FieldVisitor& v);

    /// Signed distances of the trucks along the board's forward (metres).
    [[nodiscard]] float frontTruckOffset() const { return frontTruckOffset_; }
    [[nodiscard]] float rearTruckOffset() const { return rearTruckOffset_; }
    /// Height of a truck above its wheels' contact (metres).
    [[nodiscard]] float truckHeight() const { return truckHeight_; }
    /// Height of the deck's top, where the rider stands (metres).
    [[nodiscard]] float deckHeight() const { return deckHeight_; }

    /// One animation step: the board takes its animated target's pose, the foot anchors follow
    /// the deck (or the animation during a foot-tracking trick or a face cover), the jump timer
    /// runs down.
    void UpdatePosition(float step);
    /// Turns the trucks by ±rate/(WHEELBASE/2) radians and rolls the deck (nothing until a skin
    /// was loaded).
    void SetTurn(float turnRate);
    /// Starts the jump timer; the crouch is not read.
    void Jump(float crouch);
    /// Builds the profile's saved board on the board's `BoardSkin` (when the profile is loaded)
    /// and marks the board loaded (the trucks turn).
    void LoadSkin();
    /// Places the foot anchors on the deck top from the skin's deck height and foot offsets
    /// (the template's stand-ins without a skin) and turns the skin's truck points.
    void ConfigureSkin();
    /// Mounted under `spawn` (none: stays where it is): kinematic, still, no collisions.
    void Reset(engine::Transform* spawn);
    /// Flies off: detached, dynamic with interpolation and collisions, the crash velocity `v`
    /// without its downward part (x0.2 for a skid, x1.5 otherwise), plus an upward impulse.
    void Crash(glm::vec3 v, SkateController::CrashType crashType);
    /// Unparented (keeping its world pose) and the component disabled.
    void Detach();

    [[nodiscard]] engine::Rigidbody* body() const { return rBody_.get(); }
    [[nodiscard]] engine::Transform* footIKFront() const { return footIKFront_.get(); }
    [[nodiscard]] engine::Transform* footIKRear() const { return footIKRear_.get(); }

    /// Set on the board of a skater that a recording drives; its controller reads it as its own.
    bool bGhost = false;
    /// Played by the skate controller while the skater grinds (none: no sparks).
    engine::Ref<engine::ParticleSystem> grindSparks;
    /// The profile's skin was loaded onto this board.
    bool loaded = false;
    float jumpTime = 0.0f;
    float jumpTimeRemaining = 0.0f;
    /// The landing dust and where it spawns (none: no dust).
    std::shared_ptr<ParticleFX> groundedFX;
    engine::Ref<engine::Transform> groundedFXPos;
    /// The surface sounds among the children (found at creation).
    engine::Ref<AudioMaterialManager> audioMaterial;
    /// Placed at every wheel effect point under the board by `ConfigureSkin` (none: no trails).
    engine::Ref<engine::GameObject> wheelEffectPrefab;
    std::vector<engine::Ref<WheelEffects>> wheelEffects;
    /// Offset of both foot anchors from the deck top.
    glm::vec3 ikTargetFootOffset{0.0f};
    /// The anchors' local rest poses.
    glm::vec3 footIKFrontPos{0.0f};
    glm::vec3 footIKBackPos{0.0f};
    glm::quat footIKFrontRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat footIKBackRot{1.0f, 0.0f, 0.0f, 0.0f};

protected:
    void Awake() override;
    /// Listens to the crash broadcast: every crash stops the surface sounds.
    void OnEnable() override;
    void OnDisable() override;
    /// Listens to its skater's controller: rolling, landing, skidding out and grinding sounds,
    /// and the landing dust.
    void Start() override;
    void OnDestroy() override;

private:
    void OnMovement(bool moving);
    void OnGrounded(bool grounded, glm::vec3 force);
    void OnSkidOut();
    void OnGrind(bool grinding);
    void StopSounds();
    void PlaceWheelEffects();

    void FollowTarget(engine::Transform* anchor, const engine::Transform* animated, bool followAnimation,
                      glm::vec3 restPos, glm::quat restRot, glm::vec3& velocity, float step);

    engine::Ref<engine::Transform> animationTarget_;
    engine::Ref<engine::Transform> footAnimationTargetFront_;
    engine::Ref<engine::Transform> footAnimationTargetBack_;
    engine::Ref<engine::Transform> frontTruck_;
    engine::Ref<engine::Transform> rearTruck_;
    engine::Ref<engine::Transform> deckRoot_;
    engine::Ref<engine::Transform> footIKFront_;
    engine::Ref<engine::Transform> footIKRear_;
    engine::Ref<engine::Rigidbody> rBody_;
    engine::Ref<Skater> skater_;
    float frontTruckOffset_ = 0.3f;
    float rearTruckOffset_ = -0.3f;
    float truckHeight_ = 0.1f;
    float deckHeight_ = 0.15f;
    float frontFootOffset_ = 0.2f;
    float rearFootOffset_ = 0.2f;
    glm::vec3 leftFootVelocity_{0.0f};
    glm::vec3 rightFootVelocity_{0.0f};
    engine::Ref<SkateController> listened_;
    int crashHandler_ = -1;
    int movementHandler_ = -1;
    int groundedHandler_ = -1;
    int skidHandler_ = -1;
    int grindHandler_ = -1;
};
