/*
 * Decides whether a run is recorded, watched or raced against a ghost, and routes game events into
 * the replays concerned. ChallengeThisReplayNext or ViewThisReplayNext picks a replay,
 * GetWorldBuilderSeed supplies its street while that choice is pending, and StartRun turns the
 * choice into a state. From then on the state decides whether notifications append to the current
 * replay and whether seeds come from a recording. A race does both at once: the ghost plays back
 * while the current replay records the player. NotifyOnGameEnd stops the replays and returns to
 * Idle but keeps holding them.
 */
#include "replay/SkaterReplayManager.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/Global.h"
#include "core/SessionReport.h"
#include "core/SkaterGlobal.h"
#include "engine/core/GameObject.h"
#include "online/Translation.h"
#include "presentation/ActionCamera.h"
#include "presentation/ParticleFX.h"
#include "replay/RigidBodyRecordingStream.h"
#include "skater/DistanceBooster.h"
#include "skater/CrashEffectPickup.h"
#include "skater/PowerupManager.h"
#include "skater/Skater.h"
#include "world/WorldBuilder.h"
#include "world/traffic/VehicleSpawner.h"

void SkaterReplayManager::Create() {
    // A second call changes nothing, and without the Global object there is nothing to attach the
    // component to.
    if (instance != nullptr || Global::instance == nullptr) return;
    instance = Global::instance->gameObject().AddComponent<SkaterReplayManager>();
    instance->CallbackSetup();
}

void SkaterReplayManager::CallbackSetup() {
    // The handlers go through `instance`, so a destroyed manager is never called.
    GameManager::onGameStarted.Add([] { NotifyOnGameStart(); });
    GameManager::onGameplayStarted.Add([] { NotifyOnGameplayStart(); });
    GameManager::onGameEnded.Add([] {
        if (instance != nullptr) instance->NotifyOnRested();
    });
    WorldBuilder::GetRNGSeed = &SkaterReplayManager::GetWorldBuilderSeed;
    // Without a manager the hook answers -1, the same value that stands for no recorded value in
    // NextRecordedValue.
    CrashEffectPickup::HandleGetCrashEffectIter = [] { return instance != nullptr ? instance->HandleGetCrashEffectIter() : -1; };
    CrashEffectPickup::AddCrashEffectIterToCurrent = [](int value) {
        if (instance != nullptr) instance->AddCrashEffectIterToCurrent(value);
    };
    VehicleSpawner::onGetSeed = [] { return instance != nullptr ? instance->HandleGetTrafficSeed() : -1; };
    VehicleSpawner::onSetSeed = [](int32_t seed) {
        if (instance != nullptr) instance->AddTrafficSeedToCurrent(seed);
    };
    DistanceBooster::NotifyHeliGrabStart = &SkaterReplayManager::NotifyHeliGrabStart;
    DistanceBooster::NotifyHeliGrabEnd = &SkaterReplayManager::NotifyHeliGrabEnd;
    CrashEffect::AddCrashEffectToCurrent = [](CrashEffect::Type effect, float duration) {
        if (instance != nullptr) instance->AddCrashEffectToCurrent(effect, duration);
    };
    pickupLookupViaString.clear();
    // Builds the reverse of the index table. AddClaimedPickupToCurrent stores the index found here
    // and ApplyClaimedPickup turns it back into the id, so reordering the table changes what
    // existing replay files activate.
    for (std::size_t i = 0; i < pickupLookupViaInt.size(); ++i)
        pickupLookupViaString[pickupLookupViaInt[i]] = static_cast<int>(i);
}

void SkaterReplayManager::OnDestroy() {
    // A manager that is not the registered one must leave the hooks alone, because they serve the
    // registered one.
    if (instance != this) return;
    instance = nullptr;
    WorldBuilder::GetRNGSeed = nullptr;
    CrashEffectPickup::HandleGetCrashEffectIter = nullptr;
    CrashEffectPickup::AddCrashEffectIterToCurrent = nullptr;
    VehicleSpawner::onGetSeed = nullptr;
    VehicleSpawner::onSetSeed = nullptr;
    CrashEffect::AddCrashEffectToCurrent = nullptr;
    DistanceBooster::NotifyHeliGrabStart = nullptr;
    DistanceBooster::NotifyHeliGrabEnd = nullptr;
    PlayingReplay = false;
    ChallengingReplay = false;
}

void SkaterReplayManager::SetState(State next) {
    state = next;
    // The two static flags mirror the state for code that has no manager at hand. Changing the
    // state anywhere but here would let them drift apart. Recording and Idle both leave them
    // false.
    PlayingReplay = next == State::Playing;
    ChallengingReplay = next == State::Challenging;
}

// --- Modes ---------------------------------------------------------------------------------------

bool SkaterReplayManager::RecordingReplay() { return instance != nullptr && instance->state == State::Recording; }

bool SkaterReplayManager::CurrentIsRecorder() const {
    // A race counts as recording too, since the player's run is captured while the ghost plays.
    return state == State::Recording || state == State::Challenging;
}

// The returned pointers are borrowed. StartRun and the two choosing methods can release the replay
// behind them, so they should not be kept across runs.
SkaterReplay* SkaterReplayManager::currentReplay() { return instance != nullptr ? instance->current.get() : nullptr; }
SkaterReplay* SkaterReplayManager::ghostReplay() { return instance != nullptr ? instance->ghost.get() : nullptr; }
bool SkaterReplayManager::bReplayNext() { return instance != nullptr && instance->replayNext; }
bool SkaterReplayManager::bChallengeNext() { return instance != nullptr && instance->challengeNext; }

// --- Choosing the next run -------------------------------------------------------------------------

void SkaterReplayManager::ChallengeThisReplayNext(std::shared_ptr<SkaterReplay> replay) {
    if (instance == nullptr || replay == nullptr) return;
    replay->Reset();
    instance->ghost = std::move(replay);
    // The two flags exclude each other, so the later choice wins. The current replay is not
    // touched here, as StartRun replaces it with a new recording.
    instance->challengeNext = true;
    instance->replayNext = false;
}

void SkaterReplayManager::ViewThisReplayNext(std::shared_ptr<SkaterReplay> replay) {
    if (instance == nullptr || replay == nullptr) return;
    replay->Reset();
    // A watched replay takes the place of the current one, unlike a challenged one, which goes
    // into the ghost slot.
    instance->current = std::move(replay);
    instance->challengeNext = false;
    instance->replayNext = true;
}

// Answers while a choice is pending. Once StartRun has cleared the flags it returns -1, which
// means that no replay dictates the theme.
int SkaterReplayManager::GetThemeForGhost() {
    if (instance == nullptr) return -1;
    if (instance->challengeNext && instance->ghost != nullptr) return instance->ghost->themeIndex;
    if (instance->replayNext && instance->current != nullptr) return instance->current->themeIndex;
    return -1;
}

// --- Run control -----------------------------------------------------------------------------------

void SkaterReplayManager::StartRun() {
    if (instance == nullptr) return;
    SkaterReplayManager& self = *instance;
    // A run left without its end notice (a level reloaded from elsewhere) is closed first, so it
    // stays a finished replay and never records onto the next level's skater.
    if (self.state != State::Idle) NotifyOnGameEnd();
    if (self.challengeNext) {
        self.SetupChallengeMode();
    } else {
        // Watching a chosen replay that is gone records instead.
        if (self.replayNext && self.current != nullptr)
            self.SetupPlayMode();
        else
            self.SetupRecordMode();
        // A ghost left from an earlier race is released, since this run does not play it.
        self.ghost.reset();
    }
    self.HaveShownFeedback = {};
    // The flags are cleared last. Until here they stand in for the state when seeds are asked for,
    // and from here on the state set above takes over.
    self.challengeNext = false;
    self.replayNext = false;
}

void SkaterReplayManager::SetupRecordMode() {
    SetState(State::Recording);
    // A new object is made instead of resetting the old one, so anyone still sharing the previous
    // run keeps it as it was recorded.
    current = std::make_shared<SkaterReplay>();
    current->SetupPlayerSkater(true, false);
}

void SkaterReplayManager::SetupPlayMode() {
    // Relies on a current replay being present, which StartRun checks before choosing this mode.
    SetState(State::Playing);
    current->SetupPlayerSkater(false, false);
}

void SkaterReplayManager::SetupChallengeMode() {
    // The player's recording is set up first. If the ghost is missing, the run simply remains an
    // ordinary recording.
    SetupRecordMode();
    if (ghost == nullptr) return;
    // Puts the ghost's list cursors back at the start, even if seeds were already drawn from it
    // while the choice was pending.
    ghost->Reset();
    ghost->SetupGhostSkater();
    // Without a player's skater to copy, the ghost's clock and values still run.
    ghost->state = BaseReplay::State::PLAYBACK;
    // Has to follow SetupRecordMode, which set the state to Recording.
    SetState(State::Challenging);
}

void SkaterReplayManager::NotifyOnGameStart() {
    if (instance == nullptr) return;
    SkaterReplayManager& self = *instance;
    // An ordinary recording does nothing here and waits for NotifyOnGameplayStart.
    if (self.state == State::Playing) {
        self.current->Start(0.0f);
    } else if (self.state == State::Challenging) {
        // The ghost runs half a second ahead of the player.
        self.ghost->Start(0.5f);
        // The ghost skater can be absent, either because there was no player to copy or because it
        // was destroyed. The ghost replay still runs then, without moving anything.
        if (Skater* skater = self.ghost->ghostSkater.get())
            if (skater->movement) skater->movement->EnableMovement(true);
        self.current->Start(0.0f);
    }
}

void SkaterReplayManager::NotifyOnGameplayStart() {
    if (instance == nullptr || !instance->CurrentIsRecorder()) return;
    // The start has to come before the toggle, because the toggle is stamped with the replay time.
    // That toggle is the first list entry, and an odd count means on the board: one entry puts the
    // rider on it, and a crash makes it two, off again.
    instance->current->Start(0.0f);
    instance->NotifyAttachedToBoard();
}

void SkaterReplayManager::NotifyOnRested() {
    if (!CurrentIsRecorder() || current == nullptr) return;
    // A negative timestamp marks the run as open, so the first notice fixes the end. If the rider
    // rests at 42.5 s and a second notice comes at 43 s, 42.5 stays.
    if (current->endOfReplayTimestamp < 0.0f) current->endOfReplayTimestamp = current->ReplayTime();
}

void SkaterReplayManager::NotifyOnGameEnd() {
    if (instance == nullptr) return;
    SkaterReplayManager& self = *instance;
    if (self.current != nullptr) {
        // The recorders are ended while the state still tells that this was a recording, so the
        // state changes last. A watched replay is stopped without this step, and a call in Idle
        // stops nothing.
        if (self.CurrentIsRecorder()) self.current->DeactivateRecorders();
        if (self.state != State::Idle) self.current->Stop();
    }
    if (self.state == State::Challenging && self.ghost != nullptr) self.ghost->Stop();
    self.SetState(State::Idle);
}

void SkaterReplayManager::Update() {
    switch (state) {
    case State::Idle: return;
    case State::Challenging:
        CheckRaceFeedback();
        // The ghost advances before the player's own replay. The current replay is used unchecked
        // in these cases, because each way into a running state sets one up.
        if (ghost != nullptr) ghost->Update();
        current->Update();
        return;
    case State::Playing:
        CheckWatchFeedback();
        current->Update();
        return;
    case State::Recording: current->Update(); return;
    }
}

// --- Notifications ---------------------------------------------------------------------------------

void SkaterReplayManager::NotifyAttachedToBoard() {
    // While watching, the toggle list is being read, and appending to it would change the recorded
    // run. The same check guards the crash below.
    if (CurrentIsRecorder() && current != nullptr) current->ToggleDetachedFromBoard();
}

void SkaterReplayManager::NotifyCrashed(std::uint16_t crashType) {
    if (CurrentIsRecorder() && current != nullptr) current->ToggleDetachedFromBoard(crashType);
}

void SkaterReplayManager::NotifyGrounded(const SkateController* movement, bool) {
    if (instance == nullptr || !instance->CurrentIsRecorder() || instance->current == nullptr) return;
    const Skater* player = instance->current->target.get();
    // Landings of other skaters, such as the ghost, are ignored. They would add frames to the
    // player's recording at moments that have nothing to do with the player.
    if (movement == nullptr || player == nullptr || player->movement.get() != movement) return;
    instance->current->OnGrounded();
}

void SkaterReplayManager::AddClaimedPickupToCurrent(const std::string& pickupId, float duration) {
    // Crash effects reach the replay through AddCrashEffectToCurrent and have a channel of their
    // own, so they stay out of the pickup channel. An id missing from the table is dropped as
    // well, because it has no index to store.
    if (pickupId == "crasheffect" || current == nullptr) return;
    const auto found = pickupLookupViaString.find(pickupId);
    if (found == pickupLookupViaString.end()) return;
    current->AddClaimedPickup(found->second, duration);
}

// LoadData hands this to the pickup channel as its playback function, so a pickup claimed in the
// run is activated again with its recorded duration.
void SkaterReplayManager::ApplyClaimedPickup(int pickupIndex, float duration) {
    // An index read from a file outside the table activates nothing.
    if (pickupIndex < 0 || static_cast<std::size_t>(pickupIndex) >= pickupLookupViaInt.size()) return;
    if (PowerupManager::instance != nullptr)
        PowerupManager::instance->ActivatePowerup(pickupLookupViaInt[static_cast<std::size_t>(pickupIndex)], duration);
}

// --- Determinism hooks -----------------------------------------------------------------------------

void SkaterReplayManager::GetWorldBuilderSeed() {
    // The start symbol for a street that no replay dictates. Without loaded game data it is the
    // easy one.
    const std::string fallback =
        GameData::IsLoaded() && GameData::GetFlag(GameData::GameFlag::CompletedEasySections) ? "Level" : "Level_Easy";
    const SkaterReplay* replay = nullptr;
    if (instance != nullptr) {
        // The pending flags are read here, not the state, so the street has to be seeded before
        // StartRun clears them. Afterwards a call yields an ordinary street even during a race.
        if (instance->challengeNext)
            replay = instance->ghost.get();
        else if (instance->replayNext)
            replay = instance->current.get();
    }
    if (replay != nullptr) {
        // Seed, rule hashes and start symbol belong together. The recorded positions fit only the
        // street that all of them produce.
        WorldBuilder::rngSeed = replay->worldBuilderInfo.seed;
        WorldBuilder::rulesHash = replay->worldBuilderInfo.rulesHash;
        WorldBuilder::propRulesHash = replay->worldBuilderInfo.propRulesHash;
        WorldBuilder::axiom = replay->levelAxiom();
        return;
    }
    // A session seed (the command line's, or the settings') fixes the street and, through the
    // lanes' seeder, the traffic of every ordinary run; without one each run draws afresh.
    WorldBuilder::rngSeed = SkaterGlobal::FixedWorldSeed();
    // A negative seed means that none is fixed, and the lanes' seeder is then left as it is.
    if (WorldBuilder::rngSeed >= 0) VehicleSpawner::globalSeeder() = SeededRandom(WorldBuilder::rngSeed);
    // Hashes of an earlier replay must not carry over to a street built without one.
    WorldBuilder::rulesHash.clear();
    WorldBuilder::propRulesHash.clear();
    WorldBuilder::axiom = fallback;
}

template <class Next, class Record>
int SkaterReplayManager::NextRecordedValue(Next next, Record record) {
    // The ghost comes first, and its value is both returned and copied into the player's
    // recording, so that the new replay can later reproduce the same run. If the ghost's next seed
    // is 17, the caller gets 17 and the current replay appends 17. When the ghost has run out, -1
    // is returned without turning to the current replay.
    if ((state == State::Challenging || challengeNext) && ghost != nullptr) {
        const int value = next(*ghost);
        // -1 is no value; a value below it (a 16-bit seed read back negative) goes to the caller
        // unchanged but is not copied.
        if (value >= 0) record(value);
        return value;
    }
    // A watched replay only reads its list. Copying the value would append it to the very list
    // being read.
    if ((state == State::Playing || replayNext) && current != nullptr) return next(*current);
    return -1;
}

int SkaterReplayManager::HandleGetTrafficSeed() {
    return NextRecordedValue([](SkaterReplay& r) { return r.GetNextTrafficSeed(); },
                             [this](int seed) { AddTrafficSeedToCurrent(seed); });
}

void SkaterReplayManager::AddTrafficSeedToCurrent(int seed) {
    // Also drops values drawn while a challenge is merely pending, when no recording is running
    // yet.
    if (CurrentIsRecorder() && current != nullptr) current->AddTrafficSeed(seed);
}

int SkaterReplayManager::HandleGetCrashEffectIter() {
    return NextRecordedValue([](SkaterReplay& r) { return r.GetCrashEffectIter(); },
                             [this](int value) { AddCrashEffectIterToCurrent(value); });
}

void SkaterReplayManager::AddCrashEffectIterToCurrent(int value) {
    if (CurrentIsRecorder() && current != nullptr) current->AddCrashEffectIter(value);
}

void SkaterReplayManager::AddCrashEffectToCurrent(CrashEffect::Type effect, float duration) {
    if (current != nullptr) current->AddCrashEffectPickup(static_cast<int>(effect), duration);
}

namespace {

// The heli grab matters only to a watched replay's own skater.
RigidBodyRecordingStream* GrabbedPlaybackStream(const Skater& skater) {
    SkaterReplayManager* self = SkaterReplayManager::instance;
    // This is the skater's own flag, set on the player's skater while a replay is watched. It
    // differs from the replay's bGhost(), which tells whether a separate ghost skater exists. A
    // null result tells both callers to do nothing.
    if (self == nullptr || self->GetState() != SkaterReplayManager::State::Playing || !skater.bGhost) return nullptr;
    SkaterReplay* current = SkaterReplayManager::currentReplay();
    if (current == nullptr || current->target.get() != &skater) return nullptr;
    return current->skaterRecorder.get();
}

// The action camera cuts when the watched rider is grabbed and when he is dropped.
void CutActionCamera() {
    if (ActionCamera::Instance == nullptr) return;
    ActionCamera::Instance->ForceCut();
    SessionReport::Count("replay", "heliGrabCuts");
}

} // namespace

void SkaterReplayManager::NotifyHeliGrabStart(Skater& skater) {
    RigidBodyRecordingStream* stream = GrabbedPlaybackStream(skater);
    if (stream == nullptr) return;
    CutActionCamera();
    // While the rider is carried, the recorded body movement must not be applied, or it would
    // compete with the grab. NotifyHeliGrabEnd clears the flag again.
    stream->bIgnoreResults = true;
}

void SkaterReplayManager::NotifyHeliGrabEnd(Skater& skater) {
    RigidBodyRecordingStream* stream = GrabbedPlaybackStream(skater);
    if (stream == nullptr) return;
    CutActionCamera();
    stream->bIgnoreResults = false;
}

void SkaterReplayManager::SpawnFx(const ParticleFX& fx, glm::vec3 position, glm::quat rotation) {
    if (instance == nullptr || !instance->CurrentIsRecorder() || instance->current == nullptr) return;
    // Type ids from 0 to 255 are recorded. An effect with id -1 or 256 is missing from the replay,
    // while its display in the running game does not depend on this call.
    if (fx.typeID < 0 || fx.typeID > 255) return;
    instance->current->AddFxItem(fx.typeID, position, rotation);
}

// --- Feedback --------------------------------------------------------------------------------------

void SkaterReplayManager::CheckRaceFeedback() {
    const GameManager* game = GameManager::instance;
    if (!HaveShownFeedback[0] && game != nullptr && game->gameStartedAndIntroOver) {
        HaveShownFeedback[0] = true;
        SetFeedbackText(GhostText("start"));
    }
    // The comparison uses the total distance of the ghost's run, not where the ghost is now.
    // Against a ghost of 812.5 m nothing shows at 812.5, and the text appears once at the first
    // greater value. StartRun clears these marks for the next run.
    if (!HaveShownFeedback[1] && ghost != nullptr && GameData::travelledDistance > ghost->distance) {
        HaveShownFeedback[1] = true;
        HaveShownFeedback[2] = true;
        SetFeedbackText(GhostText("defeated"));
    }
}

void SkaterReplayManager::CheckWatchFeedback() {
    const GameManager* game = GameManager::instance;
    // The text waits for the end of the intro and is shown once per run, using the same mark as
    // the start text of a race.
    if (HaveShownFeedback[0] || game == nullptr || !game->gameStartedAndIntroOver) return;
    HaveShownFeedback[0] = true;
    SetFeedbackText(Translation::Get(std::string("ghosts.replay")));
}

std::string SkaterReplayManager::GhostText(const std::string& pair) const {
    // With the pair "start", a ghost with the default name gives the key "ghosts.yourghost.start".
    // Another name gives "ghosts.player.start" with that name filled in.
    if (ghost == nullptr || ghost->UsingDefaultName()) return Translation::Get("ghosts.yourghost." + pair);
    return Translation::Format("ghosts.player." + pair, {ghost->name});
}

void SkaterReplayManager::SetFeedbackText(const std::string& text) const {
    // The text goes into the session report even when nobody listens to OnFeedback.
    SessionReport::Append("texts", "ghost", text);
    if (OnFeedback) OnFeedback(text);
}
