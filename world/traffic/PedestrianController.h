#pragma once
// A ragdoll pedestrian that stands or walks in the street and reacts to the skater.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "world/ResetOnCopy.h"
#include "world/SeededRandom.h"
#include "world/traffic/IUngroundable.h"

namespace engine {
class Animator;
class CapsuleCollider;
class Collider;
class GameObject;
class Rigidbody;
class Spline;
class Transform;
struct AnimatorStateInfo;
}  // namespace engine
class CrowdController;
class SkateController;
class WorldSection;

/// Registers with its section when first enabled; when the section is generated it takes one
/// seed from the section's generator, leaves the section's hierarchy and makes every later choice
/// with its own generator. It walks its crowd's path (or stands at home), is shocked when the
/// skater passes close in front, gathers around the crashed rider, reacts, and collapses as a
/// ragdoll when a hazard hits it; hostile ones attack or chase the rider. Its movement layer
/// (walking, ground following, turning) lives in PedestrianLocomotion.cpp.
///
/// Template: a walking body (rigid body and capsule) with children "Pelvis" and "MiddleSpine"
/// (ragdoll bodies; "MiddleSpine/Head", whose `Head` shows its moods), "Shadow" and an animator
/// below it.
class Head;

class PedestrianController : public engine::Serializable<PedestrianController>, public IUngroundable {
public:
    enum class PedestrianState : int32_t {
        Invalid = -1, Load = 0, Pathing = 1, Investigating = 2, Crowding = 3, Shocked = 4,
        Concerned = 5, Laughing = 6, Attack = 7, Hit = 8, Chasing = 9,
    };

    static constexpr float MAX_BEHIND = 20.0f;
    static constexpr float MAX_AHEAD = 60.0f;
    static constexpr int spineCount = 3;
    static constexpr float TARGET_DISTANCE_STATIONARY_GO_HOME_SQR = 0.5625f;
    static constexpr float TARGET_DISTANCE_CHANGE_SQR = 2.25f;
    static constexpr std::string_view ANIMATION_MIN_CROWD_DISTANCE = "MinCrowdDistance";
    static constexpr std::string_view ANIMATION_SKATER_CRASHED = "Skater Crashed";
    static constexpr std::string_view ANIMATION_FLAG_STATIONARY = "Stationary";
    static constexpr std::array<std::string_view, 3> ANIMATION_SHOCK = {"Shock 1", "Shock 2", "Shock 3"};
    static constexpr std::array<std::string_view, 3> ANIMATION_LAUGHING = {"Laughing 1", "Laughing 2", "Laughing 3"};
    static constexpr std::string_view ANIMATION_CONCERNED = "Concerned";
    static constexpr std::array<std::string_view, 3> ANIMATION_IDLE = {"Idle 1", "Idle 2", "Idle 3"};
    static constexpr std::string_view ANIMATION_STATE_WALK = "Walk";
    /// The layer of a body that pushes pedestrians aside at the skater's speed; 10 and 11 are the
    /// skater's own bodies.
    static constexpr int PUSH_LAYER = 23;
    static constexpr int SKATER_LAYER_A = 10, SKATER_LAYER_B = 11;

    void VisitFields(engine::FieldVisitor& v);

    // --- Tuning (template) --------------------------------------------------------------------
    /// Cosine limit of a hostile pedestrian's view.
    float PEDESTRIAN_VIEW_ANGLE = -0.2f;
    /// Seconds a forward obstacle test is reused / between ground probes while ungrounded.
    float WALKING_RAYCAST_DELAY = 0.05f;
    float GROUNDING_CHECK_DELAY = 0.05f;
    /// Layers whose bodies knock the pedestrian over.
    std::uint32_t hazardLayers = 0;
    bool isHostile = false;
    bool isIndestructable = false;
    bool chaseTarget = false;
    bool requireLineOfSight = true;
    /// Metres along z within which a hostile pedestrian notices the rider.
    float detectionRange = 15.0f;
    /// Degrees per second.
    float turnSpeed = 200.0f;
    float crowdingMinRange = 10.0f, crowdingMaxRange = 55.0f, crowdingCutoffRange = 65.0f;
    /// m/s walking and chasing.
    float speed = 1.0f, chaseSpeed = 3.0f;
    std::array<float, 3> assistRate{1.0f, 0.75f, 0.4f};
    std::array<float, 3> speedRatio{1.0f, 0.8f, 0.6f};
    std::array<float, 3> blendRatio{1.0f, 0.8f, 0.4f};
    bool shouldBlendSpine = true;

    // --- State --------------------------------------------------------------------------------
    PedestrianState state = PedestrianState::Invalid;
    PedestrianState nextState = PedestrianState::Invalid;
    std::vector<PedestrianState> stateStack;
    float stateChangeTime = 0.0f;
    bool initialized = false;
    /// A `Head` sits at "MiddleSpine/Head": the state changes show their face moods on it.
    bool canEmote = false;
    float speed_modifier = 1.0f;
    glm::vec3 targetPoint{0.0f}, heading{0.0f}, homePosition{0.0f};
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::array<glm::quat, 3> spineRotation{}, rotations{};
    float spineBlendValue = 0.0f, spineBlendValueVelocity = 0.0f;
    // Path walking.
    std::vector<glm::vec3> path;
    int32_t pathCurrent = 0;
    bool isInitPath = false;
    bool isPathForward = true;
    bool startForward = true;
    glm::vec3 originNode{0.0f}, destinationNode{0.0f}, origin_to_destination{0.0f};
    // Probes.
    bool lastRaycastForwardResult = false;
    float lastRaycastForwardTime = 0.0f;
    glm::vec3 lastGroundingPoint{0.0f}, lastGroundingNormal{0.0f};
    glm::vec3 nextGroundingPoint{0.0f}, nextGroundingNormal{0.0f};
    bool isGrounded = false;
    float lastGroundingCheck = 0.0f;

    // --- Events -------------------------------------------------------------------------------
    /// Raised when the pedestrian collapses; its `onUnground`.
    ResetOnCopy<engine::Event<>> onHit;
    engine::Event<>& onUnground() override { return *onHit; }
    /// Carried items: dropped (force, useForce) and put back.
    ResetOnCopy<engine::Event<glm::vec3, bool>> onDetachDetachables;
    ResetOnCopy<engine::Event<>> onReset;
    /// Called once when a walk to a point ends.
    std::function<void()> onWalkToPositionComplete;

    // --- Behaviour (PedestrianController.cpp) -------------------------------------------------
    /// Collapses the pedestrian unless it is already Hit or indestructible.
    void Hit(glm::vec3 force, bool useForce);
    /// The walking body stops detecting collisions and its capsule switches off.
    void DisableCollision();
    [[nodiscard]] engine::Rigidbody* pelvis() const { return pelvis_RB_->get(); }
    void ChangeState(PedestrianState s);
    void PushState(PedestrianState s);
    void PopState();
    void TryPopState();
    /// Called by the animator's state behaviour when one of its states is entered.
    void OnAnimationStateEnter(const engine::AnimatorStateInfo& info, int layer);
    void OnAnimationStateExit(const engine::AnimatorStateInfo&, int) {}
    [[nodiscard]] float stateTime() const;
    [[nodiscard]] bool isStationary() const { return !splinePath(); }
    void SetPath(engine::Spline* spline);
    void ClearPath();
    /// Section callbacks.
    void Generate(SeededRandom& sectionRng);
    void TearDown();
    /// Run by the crowd each frame: active inside the window around the rider.
    void UpdateActivationWindow();
    [[nodiscard]] engine::Spline* splinePath() const { return splinePath_->get(); }
    [[nodiscard]] SeededRandom* rng() const { return rng_->get(); }
    [[nodiscard]] WorldSection* section() const { return section_->get(); }
    [[nodiscard]] CrowdController* crowdController() const { return crowdController_->get(); }
    [[nodiscard]] engine::Animator* animator() const { return animator_->get(); }

    // --- Locomotion (PedestrianLocomotion.cpp) ------------------------------------------------
    void UpdateStationary();
    void UpdatePathing();
    void UpdateWalkToPoint();
    void WalkToPosition(glm::vec3 point, std::function<void()> callback);
    void PrepareMovement(glm::vec3 direction);
    void UpdateWalk();
    void SnapToGround();
    void TurnToTarget(glm::vec3 point);
    void TurnToDirection(glm::vec3 direction);
    void UpdateTurn(bool shouldBlend);
    /// True when something is within 1 m ahead (cached for `WALKING_RAYCAST_DELAY`).
    [[nodiscard]] bool RaycastForward();
    void UpdateGroundingInfo();
    void UpdateShadowAndHeading(glm::vec3 normal);
    void InitPathing();
    [[nodiscard]] int32_t GetNextIterFromPathTF(float tf) const;
    [[nodiscard]] glm::vec3 InterpolatePathPositon(float tf) const;
    void EvaluateCurrentPathSegment();
    void SnapToFaceNextPathingNode();
    void RandomIdleAnimation();

protected:
    void Awake() override { Initialise(); }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Initialise();
    void ApplyStateChanges();
    void Collapse(glm::vec3 force, bool useForce);
    void NearMiss(bool crashed);
    void HostileTracking(bool crashed);
    void Crowding();
    void ShouldCrowd(bool crashed);
    void RandomCrashReaction();
    void OnCrashSet(SkateController* controller, bool value);
    void DropItems() { onDetachDetachables->Invoke(glm::vec3(0.0f, 5.0f, 0.0f), false); }
    void Walk(glm::vec3 direction);
    [[nodiscard]] bool WalkPlaying() const;
    [[nodiscard]] float CapsuleHeight() const;
    [[nodiscard]] glm::vec3 RiderPelvis() const;
    /// d = the rider's pelvis − the body's middle; true when the line between them is clear.
    [[nodiscard]] bool ClearLineToRider(glm::vec3& d) const;
    [[nodiscard]] static std::uint32_t EnvironmentMask();
    void SetAnimatorBool(std::string_view name, bool value) const;
    void SetAnimatorTrigger(std::string_view name) const;
    void ShowShadow(bool on) const;

    int crashSetHandler_ = 0;
    ResetOnCopy<engine::Ref<WorldSection>> section_;
    ResetOnCopy<engine::Ref<CrowdController>> crowdController_;
    ResetOnCopy<engine::Ref<engine::Spline>> splinePath_;
    ResetOnCopy<std::unique_ptr<SeededRandom>> rng_;
    ResetOnCopy<engine::Ref<engine::Rigidbody>> rb_;
    ResetOnCopy<engine::Ref<engine::CapsuleCollider>> bodyCollider_;
    ResetOnCopy<engine::Ref<engine::GameObject>> shadowObject_;
    ResetOnCopy<engine::Ref<engine::Rigidbody>> pelvis_RB_;
    ResetOnCopy<engine::Ref<engine::Rigidbody>> middleSpine_RB_;
    ResetOnCopy<engine::Ref<engine::Animator>> animator_;
    ResetOnCopy<std::vector<engine::Rigidbody*>> limbs_;
    ResetOnCopy<std::vector<engine::Collider*>> limbCOLs_;
    ResetOnCopy<std::array<engine::Ref<engine::Transform>, 3>> spine_;
    ResetOnCopy<engine::Ref<Head>> head_;
};
