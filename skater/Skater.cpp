/*
 * Connects one skater's controller, rider and board with the game around them. Awake finds the
 * parts the template left empty, Start and OnEnable subscribe to grinds, coins, the revive
 * power-up and crashes, and Load readies a run. onSkaterCrash stops the controller and throws
 * rider and board; Revive resets them and starts a timer that Update turns into blinking.
 * LateUpdate walks currentSection forward along the street, and both out-of-bounds tests measure
 * against that section. Attach and Detatch hand the skater to a carrier and back.
 */
#include "skater/Skater.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/SessionReport.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "presentation/AudioManager.h"
#include "replay/SkaterReplayManager.h"
#include "shop/SpecialBoardSet.h"
#include "skater/Board.h"
#include "skater/PickupManager.h"
#include "skater/Powerup.h"
#include "skater/PowerupDataSet.h"
#include "skater/PowerupManager.h"
#include "skater/Rider.h"
#include "skater/SkateMovementData.h"
#include "skater/TrickController.h"
#include "world/SkaterThemeInfo.h"
#include "world/WorldBuilder.h"
#include "world/traffic/Vehicle.h"

// Listener ids, the body, the scene, the current section and the timers are left out and start at
// their defaults. A copied id would let the clone's OnDestroy remove a listener that belongs to
// the original. A new field that clones should share has to be added here as well as in
// VisitFields.
Skater::Skater(const Skater& other)
    : Serializable(other),
      movement(other.movement),
      rider(other.rider),
      board(other.board),
      riderSpawn(other.riderSpawn),
      boardSpawn(other.boardSpawn),
      cameraTarget(other.cameraTarget),
      revivePowerup(other.revivePowerup),
      bGhost(other.bGhost) {}

void Skater::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "rider", rider);
    engine::Field(v, "movement", movement);
    engine::Field(v, "board", board);
    engine::Field(v, "riderSpawn", riderSpawn);
    engine::Field(v, "boardSpawn", boardSpawn);
    engine::Field(v, "cameraTarget", cameraTarget);
    engine::Field(v, "revivePowerup", revivePowerup);
    engine::Field(v, "bGhost", bGhost);
}

void Skater::Awake() {
    if (!Instance) Instance = this;
    if (!movement) movement = gameObject().GetComponent<SkateController>();
    if (!rider) rider = gameObject().GetComponentInChildren<Rider>(true);
    if (!board) board = gameObject().GetComponentInChildren<Board>(true);
    rBody_ = gameObject().GetComponent<engine::Rigidbody>();
    // Kept so that Detatch can bring the skater back after a carrier from another scene.
    parentScene_ = gameObject().scene();
}

void Skater::Start() {
    // A grind throws the rider's attachables off.
    if (SkateController* m = movement.get())
        grindHandler_ = m->onGrind.Add([this](bool grinding) {
            if (grinding && rider && movement) rider->EjectAttachments(movement->velocity);
        });
    // Without a manager coinHandler_ stays -1, which OnDestroy reads as nothing to deregister.
    if (PickupManager* pickups = PickupManager::instance)
        coinHandler_ = pickups->RegisterHandler("Coin", [this](Pickup& p, engine::GameObject* c) { PickupCoin(p, c); });
    // While the revive's protection runs, hazards pass through the rider. (The power-up is a
    // child of this skater, so the listeners go with it.)
    if (Powerup* protection = revivePowerup.get()) {
        // Two separate switches: DetectHazards tells the controller to stop crashing on hazards,
        // while PassThroughHazards changes the physics layers and refuses to begin for a skater
        // that is not the player's.
        protection->onActivate.Add([this] {
            DetectHazards(false);
            PassThroughHazards(true);
        });
        protection->onDeactivate.Add([this] {
            DetectHazards(true);
            PassThroughHazards(false);
        });
    }
}

void Skater::Grind(GrindRail& path, GrindRail::ApproachDirection approachDirection) {
    if (SkateController* c = movement.get()) c->BeginGrindMode(path, approachDirection);
}

void Skater::PickupCoin(Pickup&, engine::GameObject*) {
    if (bGhost) return;
    // A coin taken during a trick goes into the trick chain instead.
    if (auto* tricks = gameObject().GetComponent<TrickController>(); tricks && tricks->isPerformingTrick()) {
        // The return keeps the coin from being counted twice: a coin that goes to the trick
        // neither plays the pickup sound here nor reaches GameData.
        tricks->RewardTrick(1);
        return;
    }
    if (AudioManager* audio = AudioManager::instance) audio->PlaySoundEffect(AudioManager::SoundType::CoinPickup);
    GameData::AddCollectedCoin(1);
}

void Skater::OnEnable() {
    // The crash listener follows the enabled state, so a disabled skater reacts to no crash. The
    // grind and coin listeners last from Start to OnDestroy instead.
    crashHandler_ = SkateController::onCrash.Add(
        [this](SkateController* c, glm::vec3 v, SkateController::CrashType t, engine::GameObject* e) {
            onSkaterCrash(c, v, t, e);
        });
}

void Skater::OnDisable() {
    SkateController::onCrash.Remove(crashHandler_);
}

void Skater::OnDestroy() {
    // Only the holder clears the pointer; destroying a ghost leaves the player's skater
    // registered.
    if (Instance == this) Instance = nullptr;
    PassThroughHazards(false);  // the layer settings outlive the level
    if (SkateController* m = movement.get(); m && grindHandler_) m->onGrind.Remove(grindHandler_);
    if (coinHandler_ >= 0 && PickupManager::instance) PickupManager::instance->DeregisterHandler("Coin", coinHandler_);
}

void Skater::PassThroughHazards(bool pass) {
    // A protected rider rides through the car that stopped him instead of being held against it
    // until the protection ends. Only the player's capsule moves with collision.
    const SkateController* m = movement.get();
    // A repeated call with the same value must do nothing: a second start would record the layers
    // as already ignored, and the end would then leave them ignored. Ending has no player test, so
    // the settings are restored even if the player's skater has changed meanwhile.
    if (pass == passingHazards_ || !m || (pass && !isPlayer())) return;
    passingHazards_ = pass;
    const int own = gameObject().layer();
    // Example with hazard layers 9 and 11, where 11 was already ignored: starting records only bit
    // 11 (2048) and ignores both. Ending makes layer 9 collide again and keeps 11 ignored.
    for (int layer = 0; layer < 32; ++layer) {
        const std::uint32_t bit = 1u << layer;
        if (!(m->hazardMask & bit)) continue;
        if (pass) {
            if (engine::Physics::GetIgnoreLayerCollision(own, layer)) hazardLayersIgnoredBefore_ |= bit;
            else hazardLayersIgnoredBefore_ &= ~bit;
        }
        engine::Physics::IgnoreLayerCollision(own, layer, pass || (hazardLayersIgnoredBefore_ & bit) != 0);
    }
}

bool Skater::isPlayer() const {
    const GameManager* manager = GameManager::instance;
    // A manager whose skater is still empty counts like no manager, and the first skater decides.
    if (manager && manager->skater) return manager->skater.get() == this;
    return Instance == this;
}

// Null without a rider or a pelvis; the callers then skip section tracking and report the rider as
// in bounds.
engine::Transform* Skater::Pelvis() const {
    return rider ? rider->pelvis.get() : nullptr;
}

// --- Run ---------------------------------------------------------------------------------------

void Skater::AttachRider() {
    if (rider) rider->Reset(riderSpawn.get());
}

void Skater::AttachBoard() {
    if (board) board->Reset(boardSpawn.get());
}

void Skater::Load() {
    AttachRider();
    AttachBoard();
    // A recorded run played back on this skater keeps the recording's costume and board.
    if (rider && !SkaterReplayManager::PlayingReplay) rider->LoadSkin();
    if (board && !SkaterReplayManager::PlayingReplay) board->LoadSkin();
    StoreSpecialBoardPowerup();
    if (board) board->ConfigureSkin();
    if (auto* m = movement.get()) {
        // The street's theme names the air tricks the rider does in turn.
        if (const SkaterThemeInfo* theme = SkaterThemeInfo::Current(); theme != nullptr && !theme->airTricks.empty())
            m->SetAirTricks(theme->airTricks);
        // The air tricks are handed over before this call. With no theme, or one without tricks,
        // the controller keeps those it has.
        m->Load();
        m->EnableAnimation(true);
    }
}

void Skater::StoreSpecialBoardPowerup() const {
    // A ghost loads too; the player's power-ups are not its to fill.
    if (bGhost || !GameData::IsLoaded() || !GameData::UsingSpecialBoard() || PowerupManager::instance == nullptr) return;
    const SpecialBoardSet* boards = SpecialBoardSet::instance();
    const BoardSkin::SpecialBoardData* special = boards != nullptr ? boards->GetData(GameData::GetSpecialBoard()) : nullptr;
    if (special == nullptr || special->powerup == BoardSkin::SpecialBoardData::Powerup::none) return;
    // The enum's number indexes this table directly, so the ids must stay in the enum's order:
    // value 2 picks "repel", and a value of 4 or more finds no data and stores nothing.
    static constexpr std::array<const char*, 4> POWERUP_IDS{"shield", "shrink", "repel", "magnet"};
    const auto index = static_cast<std::size_t>(special->powerup);
    const PowerupDataSet* powerups = PowerupDataSet::instance();
    const Powerup::Data* data = index < POWERUP_IDS.size() && powerups != nullptr ? powerups->GetData(POWERUP_IDS[index]) : nullptr;
    if (data != nullptr) PowerupManager::instance->StorePowerup(data->ID, data->maxDuration);
}

void Skater::Revive(const engine::Transform* respawn) {
    AttachRider();
    AttachBoard();
    if (respawn) {
        // A marker in a section turned to face back faces back too; the rider always restarts
        // facing down the street (+z).
        glm::quat rotation = respawn->rotation();
        // The half turn is multiplied from the left, so it goes around the world's up axis. A
        // marker yawed 170 degrees has a forward z of about -0.98 and becomes 350 degrees, with z
        // about 0.98. One facing exactly sideways is left alone.
        if ((rotation * glm::vec3(0, 0, 1)).z < 0.0f) rotation = glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)) * rotation;
        transform().SetPositionAndRotation(respawn->position(), rotation);
    }
    if (auto* m = movement.get()) {
        m->Reset();
        m->EnableMovement(true);
        m->EnableAnimation(true);
        // Without a config the default of a fresh SkateMovementData is used. The blink and the
        // power-up get the same duration, but each counts it down by itself.
        reviveTimeRemaining_ = m->config() ? m->config()->reviveInvulnerabilityTime : SkateMovementData{}.reviveInvulnerabilityTime;
        if (Powerup* protection = revivePowerup.get()) protection->Activate(false, reviveTimeRemaining_);
    }
    // Undoes the switch made in onSkaterCrash; a skater that is not the player's keeps its
    // setting.
    if (isPlayer())
        if (auto* body = rBody_.get()) body->SetDetectCollisions(true);
    if (Vehicle* vehicle = crashedVehicle_.get()) vehicle->EnableHandbrake(false);
    // Forgotten after the release, so a later revive does not touch this vehicle again.
    crashedVehicle_ = nullptr;
}

void Skater::Cleanup() {
    // Detatch also switches movement on, so a caller that wants the skater still has to stop it
    // after this call.
    Detatch();
    if (Rider* r = rider.get()) r->Cleanup();
}

void Skater::EnableMovement(bool isMoving) {
    if (auto* m = movement.get()) m->EnableMovement(isMoving);
}

void Skater::DetectHazards(bool isEnabled) {
    if (auto* m = movement.get()) m->EnableHazards(isEnabled);
}

void Skater::onSkaterCrash(SkateController* context, glm::vec3 velocity, SkateController::CrashType crashType,
                           engine::GameObject* entity) {
    // The broadcast is static: every skater hears every crash, and only its own counts.
    SkateController* m = movement.get();
    if (!m || context != m) return;
    glm::vec3 entityVelocity{0.0f};
    if (entity)
        if (const auto* body = entity->GetComponentInParent<engine::Rigidbody>()) entityVelocity = body->velocity();
    // A ghost's crash ends here: no thrown rider or board, no cancelled power-ups and no change of
    // level state.
    if (bGhost) return;
    // The vehicle the rider ran into brakes, settles and stays put until the revive.
    if (entity)
        if (auto* vehicle = entity->GetComponentInParent<Vehicle>(true)) {
            vehicle->EnableHandbrake(true);
            crashedVehicle_ = vehicle;
        }
    // What he ran into and where, for a script author reading the session report.
    const glm::vec3 at = transform().position();
    SessionReport::Append("skater", "crashes",
                          fmt::format("{} at {:.1f} {:.1f} {:.1f}", entity ? entity->name() : "nothing", at.x, at.y, at.z));
    // Adding the velocity of what was hit lets a moving car throw the rider. At 10 along +z into a
    // car coming at 15 along -z, rider and board get 5 along -z. A thing without a rigidbody adds
    // zero.
    const glm::vec3 v = velocity + entityVelocity;
    m->EnableAnimation(false);
    m->EnableMovement(false);
    if (auto* r = rider.get()) r->Crash(v, crashType);
    if (auto* b = board.get()) b->Crash(v, crashType);
    if (PowerupManager* powerups = PowerupManager::instance) powerups->CancelAll();
    if (GameManager* manager = GameManager::instance) manager->ChangeState(GameManager::LevelState::Crash);
    if (auto* body = rBody_.get()) body->SetDetectCollisions(false);
    if (SkaterReplayManager* replays = SkaterReplayManager::instance)
        replays->NotifyCrashed(static_cast<std::uint16_t>(crashType));
}

void Skater::CheckOutOfBounds() {
    SkateController* m = movement.get();
    const SkaterSection* section = currentSection.get();
    // The isCrashed test keeps a skater lying far below from crashing anew each frame.
    if (!m || !section || m->isCrashed()) return;
    const std::optional<glm::vec3> end = section->endPointPosition();
    // With the end point at height -50, the crash comes below -250. A section without an end point
    // sets no limit.
    if (end && transform().position().y < end->y - OUT_OF_BOUND_DISTANCE)
        m->Crash(SkateController::CrashType::OutOfBounds, nullptr);
}

bool Skater::riderOutOfBounds() const {
    const SkaterSection* section = currentSection.get();
    // Measures the pelvis rather than the skater's own transform, because after a crash the
    // ragdoll moves away from the stopped root.
    const engine::Transform* pelvis = Pelvis();
    if (!section || !pelvis) return false;
    const std::optional<glm::vec3> end = section->endPointPosition();
    return end && pelvis->position().y < end->y - OUT_OF_BOUND_DISTANCE;
}

// --- Per frame ---------------------------------------------------------------------------------

void Skater::Update() {
    // Once the timer is at zero nothing more is sent to the rider, so Flash(false) goes out a
    // single time when the blink ends.
    if (reviveTimeRemaining_ <= 0.0f) return;
    reviveTimeRemaining_ -= engine::Time::deltaTime();
    Rider* r = rider.get();
    if (!r) return;
    const float t = reviveTimeRemaining_;
    if (t <= 0.0f) {
        reviveTimeRemaining_ = 0.0f;
        r->Flash(false);
        return;
    }
    // Four blinks a second, eight in the last second; shown in the last sixteenth.
    const int phase = static_cast<int>(t > 1.0f ? t * 8.0f : t * 16.0f);
    r->Flash((phase & 1) != 0);
}

void Skater::LateUpdate() {
    SkaterSection* section = currentSection.get();
    // The first frame on a street starts on the builder's first section; the next one tracks.
    if (!section) {
        isOnStartSection = true;
        // With no builder, or a first section of another type, the section stays empty and the
        // next frame tries again.
        if (const WorldBuilder* builder = WorldBuilder::instance)
            currentSection = dynamic_cast<SkaterSection*>(builder->GetFirstSection());
        return;
    }
    if (const engine::Transform* pelvis = Pelvis()) {
        const glm::vec3 p = pelvis->position();
        float progress = section->SectionProgress(p);
        // Progress above 1 means the pelvis is past the section's end. A loop is needed because a
        // fast skater may cross several sections in one frame. The walk goes forward only, and the
        // last section stays current however far the pelvis gets beyond it.
        while (progress > 1.0f && section->nextSection()) {
            isOnStartSection = false;
            section = section->nextSection();
            progress = section->SectionProgress(p);
        }
        currentSection = section;
    }
    // Comes after the walk so that the height is compared with the section just entered, not the
    // one left behind.
    CheckOutOfBounds();
}

// --- Carriers ----------------------------------------------------------------------------------

void Skater::Attach(engine::Transform* target, float time, glm::vec3 skaterOffset, bool unscaledTime) {
    transform().SetParent(target, true);
    if (auto* m = movement.get()) {
        m->EnableMovement(false);
        m->velocity = glm::vec3(0.0f);
    }
    // The routine does not turn movement back on when it arrives; Detatch does.
    StartRoutine(MoveToAttachPoint(skaterOffset, time, unscaledTime));
}

engine::Routine Skater::MoveToAttachPoint(glm::vec3 offset, float time, bool unscaledTime) {
    const float deck = board ? board->deckHeight() : 0.0f;
    offset += glm::vec3(0.0f, -1.0f, 0.0f) * deck;
    engine::Transform& xf = transform();
    const glm::vec3 startPosition = xf.localPosition() + offset;
    const glm::quat startRotation = xf.localRotation();
    float remaining = time;
    while (remaining >= 0.0f) {
        // After a Detatch the local pose would be a world pose, so the pull stops here instead of
        // dragging the skater toward the offset.
        if (!xf.parent()) co_return;
        remaining -= unscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
        // With a time of 0.5 s and 0.3 s left, n is 0.4. The clamp catches the last frame, where
        // the remaining time drops below zero, and a time of zero goes straight to the end pose.
        const float n = time > 0.0f ? std::clamp(1.0f - remaining / time, 0.0f, 1.0f) : 1.0f;
        xf.SetLocalPosition(startPosition + (offset - startPosition) * n);
        // The target is the identity, so the skater ends up aligned with the carrier's own axes.
        xf.SetLocalRotation(glm::normalize(glm::slerp(startRotation, glm::quat(1, 0, 0, 0), n)));
        co_await engine::NextFrame();
    }
    xf.SetLocalPosition(offset);
    xf.SetLocalRotation(glm::quat(1, 0, 0, 0));
}

void Skater::Detatch() {
    transform().SetParent(nullptr, true);
    EnableMovement(true);
    // The parent is cut first, so the object moved is a root. Without a carrier from another scene
    // the scenes match and nothing moves.
    if (parentScene_ && gameObject().scene() != parentScene_)
        engine::SceneManager::Get().MoveGameObjectToScene(gameObject(), *parentScene_);
}
