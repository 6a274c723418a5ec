#pragma once
// The root of one skater object: its controller, rider and board, the section under it, its
// crash, its revive and its carriers.

#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Scene.h"
#include "skater/Rider.h"
#include "skater/SkateController.h"
#include "skater/SkaterSection.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

class Board;
class Vehicle;

/// The player's skater (the first one created) or a ghost cloned from it by the replay
/// subsystem. Loads the rider and board onto their mounts, turns its own controller's crash into
/// a ragdoll rider and a loose board, follows the street section under the rider's pelvis,
/// crashes when it falls far below it, revives at a respawn marker with a blinking
/// invulnerability, and lets a carrier pick it up.
///
/// Only its own controller's crash moves it: a ghost's crash never ends the player's run.
class Pickup;
class Powerup;

class Skater : public engine::Serializable<Skater> {
public:
    static constexpr std::string_view LAYER_SKATER = "Skater";
    static constexpr std::string_view LAYER_RIDER = "Rider";
    static constexpr std::string_view LAYER_BOARD = "Board";
    static constexpr std::string_view LAYER_ATTACHMENT = "SkaterAttach";
    /// Metres the skater may drop below its section's end point before it crashes.
    static constexpr float OUT_OF_BOUND_DISTANCE = 200.0f;

    /// The first skater created (the player's); later skaters (ghosts) never replace it.
    static inline Skater* Instance = nullptr;

    Skater() = default;
    /// A clone (a ghost) finds its own parts and listeners when it wakes.
    Skater(const Skater& other);
    void VisitFields(engine::FieldVisitor& v);

    // --- Parts (found at creation when the template does not name them) ---------------------
    engine::Ref<SkateController> movement;
    engine::Ref<Rider> rider;
    engine::Ref<Board> board;
    /// Mount points under which the rider and the board are reset (set in the template).
    engine::Ref<engine::Transform> riderSpawn;
    engine::Ref<engine::Transform> boardSpawn;
    /// The point the follow camera tracks (set in the template).
    engine::Ref<engine::Transform> cameraTarget;
    /// Runs for the invulnerability time after a revive (set in the template; its object's
    /// components do the protecting).
    engine::Ref<Powerup> revivePowerup;

    /// The street section under the rider's pelvis; empty until the first late update.
    engine::Ref<SkaterSection> currentSection;
    /// True until the pelvis leaves the street's first section.
    bool isOnStartSection = true;
    /// Set by the replay subsystem on a skater that a recording drives.
    bool bGhost = false;

    /// The run's own skater: the game manager's, else the first skater (no game manager: tests).
    [[nodiscard]] bool isPlayer() const;

    // --- Run --------------------------------------------------------------------------------
    /// Resets rider and board onto their mounts, then readies the controller (level load, and
    /// a freshly cloned ghost).
    void Load();
    /// Starts a grind on `path` (called by the rail).
    void Grind(GrindRail& path, GrindRail::ApproachDirection approachDirection);
    /// Puts the crashed skater back on its board at `respawn` (none: where it stands) and starts
    /// the invulnerability blink.
    void Revive(const engine::Transform* respawn);
    void AttachRider();
    void AttachBoard();
    /// Before the level unloads: off any carrier, the rider's attachables despawned.
    void Cleanup();
    void EnableMovement(bool isMoving);
    /// The shield power-up switches hazard crashes off and on.
    void DetectHazards(bool isEnabled);
    /// Crashes with `OutOfBounds` once the skater is more than `OUT_OF_BOUND_DISTANCE` below its
    /// section's end point.
    void CheckOutOfBounds();
    /// The rider's pelvis is more than `OUT_OF_BOUND_DISTANCE` below the current section's end
    /// point: a ragdoll falling beside the street that will never come to rest.
    [[nodiscard]] bool riderOutOfBounds() const;
    /// The crash listener: acts only on this skater's own controller.
    void onSkaterCrash(SkateController* context, glm::vec3 velocity, SkateController::CrashType crashType,
                       engine::GameObject* entity);

    // --- Carriers ---------------------------------------------------------------------------
    /// Parents the skater under `target` and moves it to `skaterOffset` (lowered by the deck
    /// height) over `time` seconds, in unscaled time when asked; movement is off meanwhile.
    void Attach(engine::Transform* target, float time, glm::vec3 skaterOffset, bool unscaledTime);
    /// Off the carrier, back into its own scene, moving again.
    void Detatch();

    // --- Revive blink -----------------------------------------------------------------------
    /// Seconds left of the invulnerability after a revive (0: none). Stands for the revive
    /// power-up's time remaining until the power-ups exist.
    [[nodiscard]] float reviveTimeRemaining() const { return reviveTimeRemaining_; }

    /// The "Coin" pickup handler: one coin for the run (nothing for a recorded skater).
    void PickupCoin(Pickup& pickup, engine::GameObject* context);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

private:
    /// A special board's built-in power-up waits in the power-up manager for the player's demand.
    void StoreSpecialBoardPowerup() const;
    engine::Routine MoveToAttachPoint(glm::vec3 offset, float time, bool unscaledTime);
    /// While the revive's protection runs, the player's capsule does not collide with the hazard
    /// layers; ending it puts back what the layer settings said before.
    void PassThroughHazards(bool pass);
    [[nodiscard]] engine::Transform* Pelvis() const;

    engine::Ref<engine::Rigidbody> rBody_;
    /// The vehicle of the last crash, whose handbrake the revive releases.
    engine::Ref<Vehicle> crashedVehicle_;
    engine::Scene* parentScene_ = nullptr;
    int crashHandler_ = 0;
    int coinHandler_ = -1;
    int grindHandler_ = 0;
    float reviveTimeRemaining_ = 0.0f;
    bool passingHazards_ = false;
    std::uint32_t hazardLayersIgnoredBefore_ = 0;
};
