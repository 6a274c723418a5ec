#pragma once
// The skater's own fixed-step skate physics: steering, ground contact, speed, jumps and crashes.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "engine/resources/Serializable.h"
#include "skater/GrindRail.h"
#include "skater/RiderAnimation.h"
#include "skater/SkateMovementData.h"
#include "skater/SkaterTrick.h"

namespace engine {
class AnimationClip;
class Animator;
class CharacterController;
class GameObject;
class Rigidbody;
class Collider;
class Spline;
}  // namespace engine

class Board;
class IKController;
class Skater;
class TrickController;
class TrickData;

/// Moves one skater: the player's, or one that a recording drives (a "recorded" skater, whose
/// board carries `bGhost`). It does not move in the engine's physics step: each frame it runs
/// its own steps of (time scale / 60) s, 60 per real second at any time scale, carrying leftover
/// time to the next frame; each step moves the capsule through the character controller and
/// steps the rider's animator by hand.
///
/// Units: metres, metres/s, seconds of game time (-1 = none), degrees at the tuning, radians
/// where a field says so.
class SkateController : public engine::Serializable<SkateController> {
public:
    enum class CrashType : std::int32_t {
        Landing = 1,
        Hazard = 2,
        Environment = 3,
        Skid = 4,
        Fall = 5,
        Pedestrian = 6,
        Vehicle = 7,
        LandOnTrick = 8,
        Hydrant = 9,
        OutOfBounds = 100,
    };

    /// The rail ride; all zero means no rail.
    struct GrindState {
        engine::Ref<GrindRail> activeGrind;
        engine::Ref<engine::Spline> path;  ///< the rail's spline
        float mountTime = 0.0f;
        float dismountTime = 0.0f;
        float tf = 0.0f;
        float distance = 0.0f;
        glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 position{0.0f};
        [[nodiscard]] bool hasDismounted() const { return dismountTime > 0.0f; }
        [[nodiscard]] bool isGrinding() const { return mountTime > 0.0f && dismountTime == 0.0f; }
    };

    /// The grind trick of each kind of rail (set in the editor).
    struct GrindTricks {
        SkaterTrick straight = SkaterTrick::GrindStraight;
        SkaterTrick railLeft = SkaterTrick::GrindRailLeft;
        SkaterTrick railRight = SkaterTrick::GrindRailRight;
        SkaterTrick edgeLeftFront = SkaterTrick::GrindEdgeLeftFront;
        SkaterTrick edgeLeftRear = SkaterTrick::GrindEdgeLeftRear;
        SkaterTrick edgeRightFront = SkaterTrick::GrindEdgeRightFront;
        SkaterTrick edgeRightRear = SkaterTrick::GrindEdgeRightRear;
        void VisitFields(engine::FieldVisitor& v);
    };

    static constexpr float SKATER_PHYSICS_TIMESTEP = 1.0f / 60.0f;
    static constexpr float ANIM_LEAN_TIME = 0.5f;
    static constexpr float CRASH_VELOCITY_SCALE = 0.75f;
    static constexpr float CROUCH_STRENGTH = 10.0f;
    static constexpr float SKID_DURATION = 0.3f;
    static constexpr float SKID_ROTATE_SPEED = 75.0f;
    static constexpr float SKID_SECTION_FORWARD_BIAS = 0.75f;
    static constexpr float SECTION_SPEED_CHANGE_SMOOTHING = 1.0f;
    static constexpr float SECTION_OVERSPEED_SLOPE_CHANGE_SMOOTHING = 3.0f;
    /// Animator parameter ids: the CRC-32 of "Lean", "Jump" and "Speed".
    static constexpr std::int32_t LEAN = 1752573931;
    static constexpr std::int32_t JUMP = 125937960;
    static constexpr std::int32_t SPEED = -823668238;
    static constexpr std::string_view RESET = "Reset";
    static constexpr std::string_view LAND = "Land";
    static constexpr std::string_view LANDSOFT = "LandSoft";
    static constexpr std::string_view AIR = "Air";
    static constexpr std::string_view UNGROUND = "Unground";
    static constexpr std::string_view COVER_FACE = "CoverFace";
    static constexpr int LEFT_LEG_IK = 0;
    static constexpr int RIGHT_LEG_ID = 1;
    /// A truck ray that hits nothing counts as this far (2^31 m).
    static constexpr float MISSED_TRUCK_DISTANCE = 2147483648.0f;

    SkateController();
    SkateController(const SkateController& other);
    void VisitFields(engine::FieldVisitor& v);

    // --- Static crash events ------------------------------------------------------------------
    /// (controller, velocity after the crash scaling, resolved type, entity hit or null).
    static inline engine::Event<SkateController*, glm::vec3, CrashType, engine::GameObject*> onCrash;
    /// (controller, crashed): whenever `SetCrashed` runs.
    static inline engine::Event<SkateController*, bool> onCrashSet;

    // --- Instance events ----------------------------------------------------------------------
    engine::Event<bool> onMovement;
    engine::Event<> onSkidOut;
    engine::Event<bool> onGrind;
    /// (grounded, landing force: the part of the velocity that went into the surface).
    engine::Event<bool, glm::vec3> onGrounded;
    engine::Event<> onJump;

    // --- Life ---------------------------------------------------------------------------------
    /// Back to rolling straight on the ground at the street's forward; `timeAcc` is kept.
    void Reset();
    /// Reset, then rolls forward at the board's start speed. The skin is not read.
    void Load(const void* boardSkin = nullptr);
    void EnableMovement(bool enable);
    void EnableHazards(bool enable) { enableHazards_ = enable; }
    void EnableShield(bool enable) { isShielded_ = enable; }

    // --- One step (public so tests and the other skater parts can drive them) ------------------
    void ProcessInput(float step);
    void PhysicsUpdate(float step);
    void UpdateSectionSpeeds(float step);
    void UpdateColliderSize();

    // --- Ground contact -----------------------------------------------------------------------
    /// True when `normal` is at most `maxWallSlope` degrees from world up.
    [[nodiscard]] bool isSkatableSlope(glm::vec3 normal) const;
    void CheckGround(float step);
    /// The landing onto a surface of normal `surfaceNormal`.
    void Ground(glm::vec3 surfaceNormal, float step);
    /// Puts the skater onto the ground at once (the run's load).
    void Ground() { SnapToGround(-1.0f); }
    void SnapToGroundImmediate() { SnapToGround(-1.0f); }
    /// The one place where `isGrounded` changes.
    void SetGrounded(bool grounded, glm::vec3 force);
    void Unground();
    /// Onto the ground; a step below 0 sets the rotation at once.
    void SnapToGround(float step);

    // --- Steering and speed -------------------------------------------------------------------
    void Rotate(float step);
    void UpdateDirectionAssist(float step);
    void Translate(float step);
    void UpdateVelocity(float step);
    /// Ignored while another context holds the assist.
    void SetDirectionAssist(glm::vec3 direction, engine::GameObject* context, float strength);
    /// Ignored when another context holds the assist; the strength is kept.
    void ClearDirectionAssist(engine::GameObject* context);
    [[nodiscard]] bool canSetDirectionAssist(engine::GameObject* context) const;
    [[nodiscard]] bool isDirectionAssistContext(engine::GameObject* context) const;

    // --- Jump and animation -------------------------------------------------------------------
    void CheckJump();
    void Jump();
    void NewAirTrick();
    void UpdateAnimation(float step);
    void EnableAnimation(bool enable);
    void SetAnimation(RiderAnimation animation, bool isEnabled);
    /// Plays `clip` wherever the rider's controller plays the clip named `name`, wrapping the
    /// controller in an override controller first; an unknown name changes nothing.
    void SetAnimationClip(const std::string& name, std::shared_ptr<engine::AnimationClip> clip);
    void ClearCrouch();
    /// The targets of the foot IK controllers `LEFT_LEG_IK` and `RIGHT_LEG_ID` (the board's
    /// anchors, at each board reset); the controllers are looked up again under the body first,
    /// so a newly attached rider's legs are the ones posed.
    void SetIKTargets(engine::Transform* leftFootAnchor, engine::Transform* rightFootAnchor);
    /// Every foot IK controller under "Character/Skater", in hierarchy order.
    std::vector<engine::Ref<IKController>> ikControllers;
    [[nodiscard]] bool isHoldingAirTrick() const;

    // --- Limits, hits and crashes -------------------------------------------------------------
    /// The crash of the skater's own checks; a recorded skater raises none (see PlayRecordedCrash).
    void Crash(CrashType crashType, engine::GameObject* entity);
    /// A recorded skater's crash, played from its recording at the recorded time with the recorded
    /// type: sampled ten times a second, its own checks can meet what the live run passed or miss
    /// what crashed it, so they never crash it.
    void PlayRecordedCrash(CrashType crashType);
    void SetCrashed(bool value);
    void CheckSkaterLimits();
    /// Casts the capsule `lookAhead` seconds along the velocity and reacts to what it meets.
    void HitScan(float lookAhead);
    void ProcessHit(glm::vec3 point, glm::vec3 normal, engine::Rigidbody* body, engine::GameObject* object,
                    engine::Collider* collider);

    // --- Grinds -------------------------------------------------------------------------------
    /// Starts a grind on `rail` (as `BeginGrindMode`); the rail calls it through `Skater::Grind`.
    void Grind(GrindRail& rail, GrindRail::ApproachDirection approach) { BeginGrindMode(rail, approach); }
    /// Mounts the rail at its point nearest to the skater and requests the rail's grind trick.
    void BeginGrindMode(GrindRail& rail, GrindRail::ApproachDirection approach);
    /// Ends the grind: the rail's spline is kept until `pathCooldown` has passed.
    void EndGrindMode();
    /// `EndGrindMode` then `Unground`.
    void DismountGrind();
    void CompleteGrind() { DismountGrind(); }
    /// False while grinding, and for the rail just left until `pathCooldown` has passed.
    [[nodiscard]] bool AllowGrind(const engine::Spline* path) const;
    /// The grind pose of this step from the rail: orientation, position, ground normal.
    void UpdateGrindPose();
    [[nodiscard]] const SkateMovementData::GrindSettings& grindSettings() const;
    /// Counts a finished trick into the run's statistics (not for a recorded skater).
    void AddTricksToRunStats(const TrickData& trick);

    // --- Queries ------------------------------------------------------------------------------
    /// The board's ghost flag: a recording drives this skater.
    [[nodiscard]] bool bGhost() const;
    /// The jump button: the recording's for a recorded skater, else the input manager's.
    [[nodiscard]] bool bJumpingInput() const;
    void SetJumpingInput(bool down) { bJumpingInput_ = down; }
    /// 0 while movement is off; else the speed across the skater's up.
    [[nodiscard]] float forwardSpeed() const;
    /// Degrees; positive nose up.
    [[nodiscard]] float boardSlope() const;
    [[nodiscard]] bool isJumpUp() const { return velocity.y > 0.0f; }
    [[nodiscard]] bool isGrinding() const { return grind.isGrinding(); }
    [[nodiscard]] float GetSpeedFactor() const;
    [[nodiscard]] float GetOverspeedFactor() const;

    [[nodiscard]] bool isGrounded() const { return isGrounded_; }
    [[nodiscard]] bool isCrashed() const { return isCrashed_; }
    [[nodiscard]] bool isSkiddingOut() const { return isSkiddingOut_; }
    [[nodiscard]] bool enableMovement() const { return enableMovement_; }
    [[nodiscard]] bool enableHazards() const { return enableHazards_; }
    [[nodiscard]] bool isShielded() const { return isShielded_; }
    [[nodiscard]] SkaterTrick airTrick() const { return airTrick_; }
    [[nodiscard]] const std::shared_ptr<SkateMovementData>& config() const { return config_; }
    void SetConfig(std::shared_ptr<SkateMovementData> config) { config_ = std::move(config); }
    [[nodiscard]] float timeAcc() const { return timeAcc_; }
    /// Steps run since creation (for measurement and tests).
    [[nodiscard]] std::uint64_t stepCount() const { return stepCount_; }
    /// The theme's air tricks, used in turn (set by the theme when the run starts).
    void SetAirTricks(std::vector<SkaterTrick> tricks) { airTricks_ = std::move(tricks); }

    // --- State (plain fields: the other skater parts, the camera and the recording use them) ----
    glm::vec3 velocity{0.0f};
    float rotVel = 0.0f;          ///< degrees/s
    float rawTurnInput = 0.0f;    ///< -1..1, this frame's steering
    float leanFactor = 0.0f;      ///< smoothed steering
    float leanInput = 0.0f;       ///< rate of change of leanFactor
    float currentLeanAngle = 0.0f;///< radians
    float boardLeanRoll = 0.0f;   ///< radians
    float boardRoll = 0.0f;       ///< radians
    glm::vec3 sectionForward{0.0f, 0.0f, 1.0f};
    float sectionForwardOffset = 0.0f;  ///< 0 along the street, up to 2 backwards
    float groundSpeed = -1.0f;
    float maxOverspeed = -1.0f;
    float overspeedSlope = -1.0f;
    glm::vec3 groundNormal{0.0f, 1.0f, 0.0f};
    glm::vec3 ungroundSurfaceNormal{0.0f, 1.0f, 0.0f};
    float groundDistance = 0.0f;  ///< lower truck above the ground; 0 when grounded
    float lastGroundTime = -1.0f;
    float lastUngroundTime = -1.0f;
    float jumpPressStart = -1.0f;
    float jumpStart = -1.0f;
    float jumpEnd = -1.0f;
    float airSmoothing = 0.75f;
    float airVelocity = 0.0f;
    float airTravel = 0.0f;
    int airTrickIter = -1;
    float animLean = 0.0f;
    float animLeanVel = 0.0f;
    float twist = 0.0f;
    float twistVel = 0.0f;
    float crouch = 0.0f;          ///< metres the rider is lowered, 0..0.5
    float crouchVel = 0.0f;
    bool coverFace = false;
    int skidDirection = 1;
    float skidStartTime = -1.0f;
    bool isGodMode = false;
    float fallDirection = 0.0f;
    std::optional<glm::vec3> directionAssist;
    engine::Ref<engine::GameObject> directionAssistContext;
    float directionAssistStrength = 1.0f;
    GrindState grind;
    GrindTricks grindTricks;
    float raycastOffset = 1.0f;
    std::uint32_t pedestrianMask = 0;
    std::uint32_t vehicleMask = 0;
    std::uint32_t debrisMask = 0;
    std::uint32_t environmentMask = 0;
    std::uint32_t hazardMask = 0;

protected:
    void Awake() override;
    void OnDisable() override;
    void Update() override;
    void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void RaiseCrash(CrashType crashType, engine::GameObject* entity);
    /// One truck's ground ray.
    struct TruckRay {
        bool hit = false;
        engine::RaycastHit info;
        float distance = MISSED_TRUCK_DISTANCE;
        bool near = false;
    };
    [[nodiscard]] TruckRay CastTruck(float truckOffset) const;
    void RefreshTurnRate();
    [[nodiscard]] float Now() const;
    [[nodiscard]] engine::Animator* animator() const;
    [[nodiscard]] const SkateMovementData& cfg() const;
    [[nodiscard]] float FrontTruckOffset() const;
    [[nodiscard]] float RearTruckOffset() const;
    [[nodiscard]] float TruckHeight() const;

    engine::Ref<engine::CharacterController> characterController_;
    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::Transform> skaterXf_;
    engine::Ref<engine::Transform> riderXf_;
    engine::Ref<Skater> skater_;
    engine::Ref<TrickController> tricks_;
    engine::Ref<engine::Transform> boardRoot_;
    engine::Ref<Board> board_;
    glm::vec3 defaultCharacterPosition_{0.0f};
    float defaultCharacterHeight_ = 0.0f;
    std::shared_ptr<SkateMovementData> config_;
    std::vector<SkaterTrick> airTricks_;
    SkaterTrick airTrick_ = SkaterTrick::None;
    bool bJumpingInput_ = false;
    bool isGrounded_ = true;
    bool isCrashed_ = false;
    bool isSkiddingOut_ = false;
    bool enableHazards_ = true;
    bool isShielded_ = false;
    bool enableMovement_ = false;
    float timeAcc_ = 0.0f;
    float timeAccScale_ = 1.0f; ///< the time scale `timeAcc_` was carried at
    std::uint64_t stepCount_ = 0;
    std::array<engine::RaycastHit, 10> scanResults_{};
};
