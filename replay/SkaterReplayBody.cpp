// The skater replay's body bytes: the run's lists, the frame timestamps, the four streams and
// the three channels, in that order.
#include "replay/SkaterReplay.h"

#include "replay/ReplayFunctions.h"
#include "replay/SkaterReplayManager.h"

#include <stdexcept>

void SkaterReplay::SaveData(ReplayWriter& writer) {
    if (frameCount < 0 || frameCount > MAX_FRAMES) throw std::length_error("replay frame count out of range");
    writer.WriteUInt8(levelAxiomInt);
    writer.WriteUInt16(static_cast<std::uint16_t>(frameCount));
    ReplayFunctions::WriteInt16List(trafficSeeds, writer);
    ReplayFunctions::WriteFloatList(toggleDetachedFromBoard, writer);
    ReplayFunctions::WriteFloatList(toggleJumpInput, writer);
    ReplayFunctions::WriteUInt16List(deathes, writer);
    WriteTimeStamps(writer);
    // A replay that never recorded writes its streams empty.
    if (!ragdollRecorder) CreateStreams(false);
    ragdollRecorder->Write(writer);
    boardRecorder->Write(writer);
    skaterRecorder->Write(writer);
    steeringRecorder->Write(writer);
    WriteFxSystem(writer);
    WritePickupSystem(writer);
    WriteCrashEffectSystem(writer);
}

bool SkaterReplay::LoadData(ReplayReader& reader, int, int minor) {
    if (minor > 2) levelAxiomInt = reader.ReadUInt8();
    frameCount = reader.ReadInt16();
    trafficSeeds = ReplayFunctions::ReadInt16List(reader);
    toggleDetachedFromBoard = ReplayFunctions::ReadFloatList(reader);
    toggleJumpInput = ReplayFunctions::ReadFloatList(reader);
    deathes = ReplayFunctions::ReadUInt16List(reader);
    frameTimestamps.clear();
    ReadTimeStamps(reader);
    CreateStreams(false);
    ragdollRecorder->Read(reader);
    boardRecorder->Read(reader);
    skaterRecorder->Read(reader);
    steeringRecorder->Read(reader);
    // Recorded effects and crash effects play again when the replay is watched.
    AddFxRecordingSystem(&SkaterReplay::PlayEffect);
    ReadFxSystem(reader);
    // Power-ups claimed in the run are activated again when it is watched.
    pickups.reset();
    AddPickupRecordingSystem(&SkaterReplayManager::ApplyClaimedPickup);
    ReadPickupSystem(reader);
    crashEffects = std::make_unique<PickupRecordingSystem>(&SkaterReplay::PlayCrashEffect);
    if (minor > 1) ReadCrashEffectSystem(reader);
    return true;
}
