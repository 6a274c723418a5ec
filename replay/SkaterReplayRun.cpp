/*
 * Prepares a skater's run for recording, or for playback on the player's skater or a ghost copy,
 * and gathers what the run holds beside its frames: toggles, traffic seeds and crash effects. One
 * of two setup methods comes first; each ties the four streams to one skater through
 * SetRecorderTargets. While recording, the toggle method switches between the riding streams and
 * the off-board streams, and the hook after a recorded frame samples jump and distance. Toggle
 * lists are read by parity: an odd length means riding or pressed. Reset rewinds the positions
 * that recording leaves at the end.
 */
#include "replay/SkaterReplay.h"

#include "replay/SkaterReplayManager.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/physics/Rigidbody.h"
#include "presentation/FXManager.h"
#include "shop/BoardSkin.h"
#include "shop/Costume.h"
#include "skater/Board.h"
#include "skater/CrashEffect.h"
#include "skater/Rider.h"
#include "skater/RiderHead.h"
#include "skater/SkateController.h"
#include "skater/Skater.h"
#include "ui/InputManager.h"
#include "world/GenerationRules.h"
#include "world/ThemeInfo.h"
#include "world/WorldBuilder.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr std::size_t RAGDOLL_FRAMES = 300;
constexpr std::size_t BODY_FRAMES = 1200;

// The run's skater: the game manager's, else the first skater (no game manager: tests).
Skater* PlayerSkater() {
    if (GameManager::instance != nullptr)
        if (Skater* skater = GameManager::instance->skater.get()) return skater;
    return Skater::Instance;
}

// A profile value as one byte of the file; a value outside a byte (none chosen: -1) is 0.
std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value >= 0 && value <= 255 ? value : 0); }

bool InputPressed() { return InputManager::Instance != nullptr && InputManager::Instance->jump; }

void SetGhostFlags(Skater& skater, bool ghost) {
    skater.bGhost = ghost;
    if (Board* board = skater.board.get()) board->bGhost = ghost;
    if (Rider* rider = skater.rider.get()) rider->bGhost = ghost;
}

} // namespace

SkaterReplay::SkaterReplay() {
    trafficSeeds.reserve(20);
    toggleDetachedFromBoard.reserve(3);
    deathes.reserve(3);
    toggleJumpInput.reserve(50);
    // The hooks capture this, so the replay must stay at its address while they can run.
    onAfterRecordFrame = [this] { RecordHook(); };
    onBeforePlayFrame = [this] { PlayToggles(); };
    onAfterPlayFrame = [this] { PlayHook(); };
    onAfterPlaybackComplete = [] {};
}

std::string SkaterReplay::levelAxiom() const {
    // A value read from a file outside the table is used as the default symbol.
    return levelAxiomInt < LevelAxiom.size() ? LevelAxiom[levelAxiomInt] : LevelAxiom[0];
}

// Rewinds without clearing the recorded lists, so a run just recorded can be played from its first
// seed and toggle.
void SkaterReplay::Reset() {
    BaseReplay::Reset();
    if (crashEffects) crashEffects->Reset();
    trafficSeedCurrent = 0;
    toggleDetachedFromBoardCurrent = 0;
    toggleJumpInputCurrent = 0;
    ghostSkater = nullptr;
    bTorsoRested = false;
}

// --- Setting up ----------------------------------------------------------------------------------

void SkaterReplay::CreateStreams(bool recording) {
    // The registered recorders are plain pointers to the streams replaced below, so they are
    // dropped before those streams are destroyed.
    ClearRecorders();
    ragdollRecorder = recording ? std::make_unique<RiderRecordingStream>(RAGDOLL_FRAMES)
                                : std::make_unique<RiderRecordingStream>();
    boardRecorder = recording ? std::make_unique<RigidBodyRecordingStream>(BODY_FRAMES)
                              : std::make_unique<RigidBodyRecordingStream>();
    skaterRecorder = recording ? std::make_unique<RigidBodyRecordingStream>(BODY_FRAMES)
                               : std::make_unique<RigidBodyRecordingStream>();
    steeringRecorder = std::make_unique<SteeringRecordingStream>(
        recording ? BODY_FRAMES : 0,
        [this](const float& a, const float& b, float t, float) {
            // The skater is looked up on each call rather than captured, so the stream follows a
            // later change of target. The clamp keeps the steering between the two frames: 0.2 and
            // 0.6 give 0.4 at t 0.5, and still 0.6 at t 1.3.
            Skater* skater = target.get();
            SkateController* movement = skater != nullptr ? skater->movement.get() : nullptr;
            if (movement != nullptr) movement->rawTurnInput = a + (b - a) * std::clamp(t, 0.0f, 1.0f);
        },
        [this] {
            const Skater* skater = target.get();
            const SkateController* movement = skater != nullptr ? skater->movement.get() : nullptr;
            return movement != nullptr ? movement->rawTurnInput : 0.0f;
        },
        nullptr, nullptr);
    // The steering bytes: a uint16 frame count and one signed fixed-point value per frame.
    SteeringRecordingStream* steering = steeringRecorder.get();
    steering->onRead = [steering](ReplayReader& reader) {
        const int count = reader.ReadUInt16();
        // Checks for two bytes per value before memory is reserved: a count of 300 asks for 600
        // bytes.
        reader.Require(static_cast<std::size_t>(count), 2);
        steering->frames.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) steering->AppendFrame(ReplayFunctions::ReadFixedPoint(reader));
    };
    steering->onWrite = [steering](ReplayWriter& writer) {
        // A larger size would wrap in the 16-bit count: 65537 frames would be written as 1.
        if (steering->frames.size() > ReplayFunctions::MAX_LIST_COUNT)
            throw std::length_error("steering stream has more frames than its count holds");
        writer.WriteUInt16(static_cast<std::uint16_t>(steering->frames.size()));
        for (std::size_t i = 0; i < steering->frames.size(); ++i)
            ReplayFunctions::WriteFixedPoint(steering->Value(i), writer);
    };
    AddRecorder(*ragdollRecorder);
    AddRecorder(*boardRecorder);
    AddRecorder(*skaterRecorder);
    AddRecorder(*steeringRecorder);
}

// Called when a recording is set up; a loaded replay gets its crash-effect channel in
// ReadCrashEffectSystem instead.
void SkaterReplay::CreateChannels() {
    AddFxRecordingSystem(&SkaterReplay::PlayEffect);
    AddPickupRecordingSystem(&SkaterReplayManager::ApplyClaimedPickup);
    crashEffects = std::make_unique<PickupRecordingSystem>(&SkaterReplay::PlayCrashEffect);
}

void SkaterReplay::PlayEffect(int type, glm::vec3 position, glm::quat rotation) {
    if (FXManager::instance != nullptr) (void)FXManager::instance->CreateFX(type, position, rotation);
}

void SkaterReplay::PlayCrashEffect(int type, float duration) {
    // A type read from a file that the game does not have starts nothing.
    if (type < 0 || type >= CrashEffect::TYPE_COUNT) return;
    CrashEffect::Activate(static_cast<CrashEffect::Type>(type), duration);
}

// Recording starts an empty frame list and new streams. Playback keeps the streams it has, with
// their frames, and dresses the skater from the record. With both flags set, the seed, rule hashes
// and start symbol already in the record are kept.
void SkaterReplay::SetupPlayerSkater(bool isRecording, bool isPlaying) {
    Reset();
    Skater* skater = PlayerSkater();
    if (isRecording) {
        frameCount = 0;
        frameTimestamps.clear();
        if (!isPlaying) {
            worldBuilderInfo.seed = WorldBuilder::rngSeed;
            const GenerationRules* rules = WorldBuilder::GetRules();
            const GenerationRules* props = WorldBuilder::GetPropRules();
            worldBuilderInfo.rulesHash = rules != nullptr ? rules->Hash() : std::string();
            worldBuilderInfo.propRulesHash = props != nullptr ? props->Hash() : std::string();
            // A symbol outside the table is stored as index 0, the same default that levelAxiom
            // falls back to.
            const auto* symbol = std::find(LevelAxiom.begin(), LevelAxiom.end(), WorldBuilder::axiom);
            levelAxiomInt = static_cast<std::uint8_t>(symbol != LevelAxiom.end() ? symbol - LevelAxiom.begin() : 0);
        }
        state = State::RECORDING;
        // Without loaded game data the character, outfit and board fields keep their earlier
        // values.
        if (GameData::IsLoaded()) {
            characterIndex = Byte(GameData::GetCharacter());
            // characterIndex is already a byte here, so an unchosen character (-1) looks up the
            // outfit of character 0.
            for (std::size_t part = 0; part < costumePartsIndex.size(); ++part)
                costumePartsIndex[part] = Byte(GameData::GetCostumeForPart(characterIndex, static_cast<int>(part)));
            usingSpecialBoard = GameData::UsingSpecialBoard();
            if (usingSpecialBoard) {
                specialBoardsIndex = Byte(GameData::GetSpecialBoard());
            } else {
                for (std::size_t part = 0; part < boardPartsIndex.size(); ++part)
                    boardPartsIndex[part] = Byte(GameData::GetBoardPart(static_cast<BoardPartType>(part)));
            }
        }
        // Must come before SetRecorderTargets, which would otherwise set the targets on the
        // previous streams, or make playback streams if there are none.
        CreateStreams(true);
        CreateChannels();
        // Clamped, unlike Byte: a theme index of 300 is stored as 255, not as 0.
        themeIndex = static_cast<std::uint8_t>(std::clamp(ThemeInfo::currentIndex, 0, 255));
    } else {
        if (skater != nullptr) ApplyCostume(*skater);
        state = State::PLAYBACK;
    }
    if (skater != nullptr) SetGhostFlags(*skater, !isRecording);
    SetRecorderTargets(skater);
    if (!isRecording) SetSkaterPhysicsForPlayback(true);
}

// Plays the record on a copy of the player's skater, which leaves the player free to ride. It does
// not rewind; Reset belongs before it, since Reset also clears ghostSkater. Without a player
// nothing changes, not even the state.
void SkaterReplay::SetupGhostSkater() {
    Skater* player = PlayerSkater();
    if (player == nullptr) return;
    engine::GameObject* copy = engine::Instantiate(player->gameObject());
    auto* ghost = copy->GetComponent<Skater>();
    ghostSkater = ghost;
    if (ghost == nullptr) return;
    ghost->Load();
    SetGhostFlags(*ghost, true);
    state = State::PLAYBACK;
    SetRecorderTargets(ghost);
    SetSkaterPhysicsForPlayback(true);
    ApplyCostume(*ghost);
}

void SkaterReplay::ApplyCostume(Skater& skater) {
    // The run's own board and outfit, not the player's current ones.
    if (Board* board = skater.board.get()) {
        if (auto* skin = board->gameObject().GetComponent<BoardSkin>()) {
            if (usingSpecialBoard) {
                skin->SetSpecialBoard(specialBoardsIndex);
            } else {
                for (std::size_t part = 0; part < boardPartsIndex.size(); ++part)
                    skin->SetPart(static_cast<BoardSkin::PartType>(part), boardPartsIndex[part]);
            }
        }
        board->ConfigureSkin();
    }
    if (Rider* rider = skater.rider.get()) {
        if (auto* costume = rider->gameObject().GetComponent<Costume>())
            costume->LoadCostume(std::vector<int>(costumePartsIndex.begin(), costumePartsIndex.end()));
        if (auto* head = rider->gameObject().GetComponentInChildren<RiderHead>()) head->SetCharacterFace(characterIndex);
    }
}

void SkaterReplay::SetRecorderTargets(Skater* skater) {
    target = skater;
    // The four streams are created together, so the ragdoll stream stands for all of them in this
    // check.
    if (!ragdollRecorder) CreateStreams(false);
    ragdollRecorder->SetTargets(skater != nullptr ? skater->rider.get() : nullptr);
    boardRecorder->SetTargets(skater != nullptr && skater->board ? skater->board->body() : nullptr);
    skaterRecorder->SetTargets(skater != nullptr ? skater->gameObject().GetComponent<engine::Rigidbody>() : nullptr);
    skaterRecorder->SetTransformTarget(skater != nullptr ? &skater->transform() : nullptr);
    steeringRecorder->SetTargets(skater != nullptr ? skater->movement.get() : nullptr);
    for (BaseRecordingStream* stream : recorderObjects()) stream->bReturnPhysics = false;
    // Steering is left out because it blends linearly in its own callback.
    ragdollRecorder->interpolateMode = ReplayFunctions::InterpolateMode::Spline;
    boardRecorder->interpolateMode = ReplayFunctions::InterpolateMode::Spline;
    skaterRecorder->interpolateMode = ReplayFunctions::InterpolateMode::Spline;
}

void SkaterReplay::EnableSkateRecording(bool enable) {
    if (skaterRecorder) skaterRecorder->bIgnoreResults = !enable;
}

// --- Recording the run ---------------------------------------------------------------------------

void SkaterReplay::ToggleDetachedFromBoard() {
    // The time is added first because the new length decides the side: one entry means on the
    // board, two off it after a crash, three on it again.
    toggleDetachedFromBoard.push_back(ReplayTime());
    toggleDetachedFromBoardCurrent += 1;
    // This frame gives the outgoing streams a last sample before they end; the one after the
    // switch gives the incoming streams their first.
    RecordFrame();
    const bool onBoard = toggleDetachedFromBoard.size() % 2 == 1;
    BaseRecordingStream* offBoard[] = {ragdollRecorder.get(), boardRecorder.get()};
    BaseRecordingStream* riding[] = {skaterRecorder.get(), steeringRecorder.get()};
    for (BaseRecordingStream* stream : onBoard ? offBoard : riding)
        if (stream != nullptr) stream->EndRecording();
    for (BaseRecordingStream* stream : onBoard ? riding : offBoard)
        if (stream != nullptr) stream->StartRecording();
    RecordFrame();
}

// The start and the revival use the plain overload, so a run of ride, crash and revival holds
// three toggles but one death type.
void SkaterReplay::ToggleDetachedFromBoard(std::uint16_t deathType) {
    deathes.push_back(deathType);
    ToggleDetachedFromBoard();
}

void SkaterReplay::DeactivateRecorders() {
    // The casts give the braced list a single element type. Ending an idle stream adds no second
    // end mark, so all four can be ended whichever pair is active.
    for (BaseRecordingStream* stream : {static_cast<BaseRecordingStream*>(skaterRecorder.get()),
                                        static_cast<BaseRecordingStream*>(boardRecorder.get()),
                                        static_cast<BaseRecordingStream*>(steeringRecorder.get()),
                                        static_cast<BaseRecordingStream*>(ragdollRecorder.get())})
        if (stream != nullptr) stream->EndRecording();
}

// A landing gets its own frame unless one was taken within the last 0.05 s, which keeps frames
// from bunching up.
void SkaterReplay::OnGrounded() {
    if (TimeSinceLastFrame() > 0.05f) RecordFrame();
}

void SkaterReplay::RecordHook() {
    // Keeps the largest value seen, so a counter that drops back does not shorten the recorded
    // distance.
    distance = std::max(distance, GameData::travelledDistance);
    // The jump is sampled at recorded frames only.
    const bool pressed = InputPressed();
    const bool wasPressed = toggleJumpInput.size() % 2 == 1;
    // Stores changes only: a press on an empty list adds the first entry, holding adds nothing,
    // and the release adds the second.
    if (pressed != wasPressed) {
        toggleJumpInput.push_back(ReplayTime());
        toggleJumpInputCurrent += 1;
    }
}

// The position moves along with the list and stands at its end after recording, so Reset must run
// before the seeds can be read back.
void SkaterReplay::AddTrafficSeed(int seed) {
    trafficSeeds.push_back(seed);
    trafficSeedCurrent += 1;
}

// Hands out the seeds in recorded order, then returns -1 once they are used up.
int SkaterReplay::GetNextTrafficSeed() {
    if (trafficSeedCurrent < 0 || static_cast<std::size_t>(trafficSeedCurrent) >= trafficSeeds.size()) return -1;
    return trafficSeeds[static_cast<std::size_t>(trafficSeedCurrent++)];
}

// --- The crash-effect channel --------------------------------------------------------------------

void SkaterReplay::AddCrashEffectPickup(int type, float duration) {
    if (crashEffects) crashEffects->AddClaimedPickup(ReplayTime(), type, duration);
}

void SkaterReplay::UpdateCrashEffectPickups() {
    if (crashEffects) crashEffects->UpdateClaimedPickups(ReplayTime());
}

int SkaterReplay::GetCrashEffectIter() { return crashEffects ? crashEffects->GetNextPickup() : -1; }

void SkaterReplay::AddCrashEffectIter(int value) {
    if (crashEffects) crashEffects->AddPickup(value);
}

void SkaterReplay::WriteCrashEffectSystem(ReplayWriter& writer) const {
    if (crashEffects) {
        crashEffects->Write(writer);
        return;
    }
    // An empty system is written in its place, so the body keeps the same layout with or without
    // the channel.
    PickupRecordingSystem(nullptr).Write(writer);
}

void SkaterReplay::ReadCrashEffectSystem(ReplayReader& reader) {
    // A replay that is loaded rather than recorded may have no channel yet, and the effects need
    // its callback to play.
    if (!crashEffects) crashEffects = std::make_unique<PickupRecordingSystem>(&SkaterReplay::PlayCrashEffect);
    crashEffects->Read(reader);
}
