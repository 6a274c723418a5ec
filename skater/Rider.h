#pragma once
// The person on the board: kinematic limbs while riding, a ragdoll after a crash.

#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"
#include "skater/CrashEffect.h"
#include "skater/SkateController.h"

namespace engine {
class Renderer;
class Rigidbody;
}  // namespace engine

class AttachPoint;
class AudioZone;
class ParticleFX;
class Pickup;
class RiderHead;
class Skater;

/// The ragdoll rider. Its limbs (every `RiderBone` below it) are rigid bodies joined by joints
/// from the template: kinematic and animated while the skater rides, thrown off dynamic when
/// it crashes, with a velocity by crash type and a short twist. From then on it watches for the
/// moment every limb rests (`skaterAtRest`), which ends the crash wait or sets off a post-crash
/// effect (`onBecameRested`). It also blinks while the skater is invulnerable after a revive.
///
/// A rider with no skater above it, or a ghost's rider, never reports rest.
class Rider : public engine::Serializable<Rider> {
public:
    /// Raised when an ejected rider comes to rest; with listeners, no stars and no rolling.
    static inline engine::Event<> onBecameRested;

    static constexpr float WINCE_TIME = 0.2f;
    static constexpr float MIN_SCREAM_TIME = 0.3f;
    static constexpr float MIN_IMPACT_TIME = 0.15f;
    static constexpr float MIN_IMPACT_DEBRIS_TIME = 0.1f;
    static constexpr float LIGHT_IMPACT_THRESHOLD = 6.0f;
    static constexpr float HEAVY_IMPACT_THRESHOLD = 10.0f;
    /// Maximum angular speed (rad/s) of the pelvis and middle spine: while riding, and once
    /// pushed by the twist or the roll.
    static constexpr float RIDING_MAX_ANGULAR_SPEED = 15.0f;
    static constexpr float PUSHED_MAX_ANGULAR_SPEED = 30.0f;
    /// Seconds the crash twist keeps pushing.
    static constexpr float TWIST_TIME = 0.3f;

    Rider() = default;
    /// A clone (a ghost's rider) finds its own limbs and bones when it wakes.
    Rider(const Rider& other);
    void VisitFields(engine::FieldVisitor& v);

    // --- Tuning (template) ------------------------------------------------------------------
    float WORLD_EJECT_FORCE = 2.5f;  ///< upward speed (m/s) added to the ejection
    float upBiasForce = 3.3f;        ///< divisor of the speed-proportional upward bias
    float rollForce = 50000.0f;      ///< up-axis torque of the rolling around at rest
    float flipForce = 500000.0f;     ///< sideways torque of the crash twist
    float twistForce = 250000.0f;    ///< up-axis torque of the crash twist
    float maxRestedVelocitySqr = 8.0f;  ///< m²/s²: a limb at most this fast rests
    /// The light-impact puff and the heavy-impact debris at a limb's contact (none: no effect).
    std::shared_ptr<ParticleFX> impactFx;
    std::shared_ptr<ParticleFX> impactDebrisFx;
    /// The crowd ambience that travels with the rider ("Pelvis/AmbientPedestrianAudio").
    engine::Ref<AudioZone> ambientPedestrianAudio;

    // --- State ------------------------------------------------------------------------------
    /// Found at "Pelvis" when created: the street builder's target and the distance origin.
    engine::Ref<engine::Transform> pelvis;
    engine::Ref<engine::Transform> middleSpine;
    engine::Ref<engine::Transform> leftHand;
    engine::Ref<engine::Transform> rightHand;
    /// The head with its faces (the "Head" limb's).
    engine::Ref<RiderHead> head;
    /// The head's child "Stars": the dizzy stars, upright while shown.
    engine::Ref<engine::Transform> stars;
    /// Every limb rested at the last check; ends the crash wait.
    bool skaterAtRest = false;
    bool isEjected = false;
    bool invulnerabilityFlash = false;
    /// A ghost's rider, or one with no skater above it.
    bool bGhost = false;
    /// Game times (s) of the next impact sound and the next impact particles.
    float nextImpactTime = 0.0f;
    float nextImpactDebrisTime = 0.0f;
    SkateController::CrashType crashedBy = SkateController::CrashType::Hazard;
    /// The post-crash effect the next crash starts (a complete costume's, or a pickup's).
    CrashEffect::Type crashEffect = CrashEffect::Type::None;

    /// The rigid body of every `RiderBone` under the rider, in child order.
    [[nodiscard]] const std::vector<engine::Rigidbody*>& limbs() const { return limbs_; }
    [[nodiscard]] bool isPlayer() const;
    /// Every limb's squared speed is at most `maxRestedVelocitySqr`.
    [[nodiscard]] bool allLimbsRested() const;
    /// True while the rolling around at rest runs.
    [[nodiscard]] bool isRolling() const { return !rollRoutine_.isDone(); }
    [[nodiscard]] bool starsShowing() const { return starsShowing_; }

    // --- Operations -------------------------------------------------------------------------
    /// Dresses the rider's `Costume` from the profile (when loaded), bakes it into one mesh and
    /// takes its crash effect.
    void LoadSkin();
    /// The ejection velocity for a crash at velocity `v` (the damped controller velocity plus
    /// the velocity of the body hit).
    [[nodiscard]] glm::vec3 EjectionVelocity(glm::vec3 v, SkateController::CrashType crashType) const;
    /// Thrown off as a ragdoll (called by the skater's crash listener).
    void Crash(glm::vec3 velocity, SkateController::CrashType crashType);
    /// Unparented, limbs dynamic at `force` (m/s), then the twist.
    void EjectRagdoll(glm::vec3 force);
    /// On: limbs dynamic at rest with collisions and interpolation; off: kinematic, none.
    void EnableRagdoll(bool enable);
    /// Back under `parent` (kinematic, zeroed, not ejected); none: stays where it is.
    void Reset(engine::Transform* parent);
    /// Hides (true) or shows again (false) exactly the renderers it hid.
    void Flash(bool flash);
    void DoDizzyStars();
    /// Throws off every attachable under the rider at `velocity` (m/s), at once (crash, grind).
    void EjectAttachments(glm::vec3 velocity);
    /// Every attach point despawns what it holds (level unload).
    void Cleanup();
    /// Some attach point holds or pulls in an attachable.
    [[nodiscard]] bool hasAttachment() const;
    /// The attach points under the rider, found when created.
    std::vector<engine::Ref<AttachPoint>> attachPoints;
    /// The global pickup handler: a "crasheffect" pickup gives the effect it shows now.
    void PickedUpCrashEffect(Pickup& pickup, engine::GameObject* context);
    /// A limb touched something at `impact` m/s (from `RiderBone`); throttles hurt sounds and
    /// winces (0.15 s) and impact effects (0.1 s). The player's rider only.
    void BoneImpact(glm::vec3 point, float impact, glm::vec3 normal);
    /// The jump sound at the skater (the player's rider only).
    void Movement_onJump();
    /// The crash broadcast's listener: the scream window of this rider's own skater's crash.
    void Movement_onCrash(SkateController* context, glm::vec3 velocity, SkateController::CrashType crashType,
                          engine::GameObject* entity);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    engine::Routine Twist(SkateController::CrashType crashType);
    engine::Routine RollAround();
    [[nodiscard]] engine::Rigidbody* Body(const engine::Ref<engine::Transform>& xf) const;
    [[nodiscard]] float Now() const;
    /// Plays an impact effect and records it into the replay.
    void SpawnImpactFx(const ParticleFX& fx, glm::vec3 point, glm::quat rotation);
    /// Switches the pose components that rewrite the bones late in the frame (the leg IK, the
    /// head's look-at) on while riding and off while the ragdoll moves the same bones.
    void EnablePoseControl(bool enable);

    std::vector<engine::Rigidbody*> limbs_;
    /// Each limb's local pose as authored: a rider put back on the board stands in it again
    /// (nothing else poses the skeleton's bones once the ragdoll has thrown them about).
    struct BonePose {
        engine::Ref<engine::Transform> bone;
        glm::vec3 position;
        glm::quat rotation;
    };
    std::vector<BonePose> restPose_;
    std::vector<engine::Ref<engine::Renderer>> activeMeshRenderers_;
    engine::Ref<Skater> skater_;
    engine::RoutineHandle rollRoutine_;
    bool starsShowing_ = false;
    int crashHandler_ = 0;
    int pickupHandler_ = -1;
    int jumpHandler_ = -1;
};
