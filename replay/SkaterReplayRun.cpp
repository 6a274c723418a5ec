#include "replay/SkaterReplay.h"

#include "replay/SkaterReplayManager.h"

#include "world/GenerationRules.h"
#include "world/ThemeInfo.h"
#include "world/WorldBuilder.h"

#include <algorithm>

SkaterReplay::SkaterReplay() {
    trafficSeeds.reserve(20);
    toggleDetachedFromBoard.reserve(3);
    deathes.reserve(3);
}

std::string SkaterReplay::levelAxiom() const {
    // A value read from a file outside the table is used as the default symbol.
    return levelAxiomInt < LevelAxiom.size() ? LevelAxiom[levelAxiomInt] : LevelAxiom[0];
}

void SkaterReplay::Reset() {
    BaseReplay::Reset();
    trafficSeedCurrent = 0;
    toggleDetachedFromBoardCurrent = 0;
}

void SkaterReplay::SetupPlayerSkater(bool isRecording, bool isPlaying) {
    Reset();
    if (!isRecording) {
        state = State::PLAYBACK;
        return;
    }
    frameCount = 0;
    if (!isPlaying) {
        worldBuilderInfo.seed = WorldBuilder::rngSeed;
        const GenerationRules* rules = WorldBuilder::GetRules();
        const GenerationRules* props = WorldBuilder::GetPropRules();
        worldBuilderInfo.rulesHash = rules != nullptr ? rules->Hash() : std::string();
        worldBuilderInfo.propRulesHash = props != nullptr ? props->Hash() : std::string();
        const auto* symbol = std::find(LevelAxiom.begin(), LevelAxiom.end(), WorldBuilder::axiom);
        levelAxiomInt = static_cast<std::uint8_t>(symbol != LevelAxiom.end() ? symbol - LevelAxiom.begin() : 0);
    }
    state = State::RECORDING;
    // The effects are played by the particle manager once it exists; until then they are kept.
    AddFxRecordingSystem(FxRecordingSystem::Result{});
    AddPickupRecordingSystem(&SkaterReplayManager::ApplyClaimedPickup);
    themeIndex = static_cast<std::uint8_t>(std::clamp(ThemeInfo::currentIndex, 0, 255));
}

void SkaterReplay::ToggleDetachedFromBoard() {
    toggleDetachedFromBoard.push_back(ReplayTime());
    toggleDetachedFromBoardCurrent += 1;
    RecordFrame();
    RecordFrame();
}

void SkaterReplay::ToggleDetachedFromBoard(std::uint16_t deathType) {
    deathes.push_back(deathType);
    ToggleDetachedFromBoard();
}

void SkaterReplay::DeactivateRecorders() {
    for (BaseRecordingStream* stream : recorderObjects()) stream->EndRecording();
}

void SkaterReplay::OnGrounded() {
    if (TimeSinceLastFrame() > 0.05f) RecordFrame();
}

void SkaterReplay::AddTrafficSeed(int seed) {
    trafficSeeds.push_back(seed);
    trafficSeedCurrent += 1;
}

int SkaterReplay::GetNextTrafficSeed() {
    if (trafficSeedCurrent < 0 || static_cast<std::size_t>(trafficSeedCurrent) >= trafficSeeds.size()) return -1;
    return trafficSeeds[static_cast<std::size_t>(trafficSeedCurrent++)];
}
