/*
 * Runs the replay's clock and fans each step out to the streams and event channels. Update either
 * counts down to the next recorded frame or advances the playback cursor and plays every stream at
 * it, and it does nothing until Start has set the clock going and the concrete replay has chosen a
 * state. Both modes measure time from timestampAtStart, so recorded timestamps and playback share
 * one scale. The rest stores the frame timestamps and forwards effects and pickups to channels
 * that may be absent.
 */
#include "replay/BaseReplay.h"

#include "engine/time/Time.h"
#include "online/Translation.h"
#include "replay/ReplayFunctions.h"

#include <stdexcept>

namespace {

// The names become part of translation keys, such as "onlinereplays.WrongVersion", so changing one
// here changes the text that is looked up.
const char* ErrorName(BaseReplay::Error error) {
    switch (error) {
    case BaseReplay::Error::None: return "None";
    case BaseReplay::Error::WrongVersion: return "WrongVersion";
    case BaseReplay::Error::OlderVersion: return "OlderVersion";
    case BaseReplay::Error::NewerVersion: return "NewerVersion";
    case BaseReplay::Error::RulesHashError: return "RulesHashError";
    case BaseReplay::Error::Unknown: return "Unknown";
    }
    return "Unknown";
}

} // namespace

// At ten frames a second this holds 120 s before the vector has to grow.
BaseReplay::BaseReplay() { frameTimestamps.reserve(1200); }

void BaseReplay::AddRecorder(BaseRecordingStream& stream) {
    stream.SetRecordingController(this);
    recorders.push_back(&stream);
}

// The state and bHasPlayedLastFrame are left alone; the flag clears itself in PlayFrame once a
// stream is unfinished again. Call Start afterwards, as replay time means nothing against the
// placeholder start.
void BaseReplay::Reset() {
    timestampAtStart = -999.99f;
    timeTillNextFrame = 0.0f;
    bActive = false;
    frameIter = 0;
    if (fx) fx->Reset();
    if (pickups) pickups->Reset();
}

void BaseReplay::Start(float howManySecondsAheadToStart) {
    // At game time 50 with 2 s ahead the start becomes 48, so replay time reads 2. A negative
    // argument delays playback: the cursor waits at 0 until replay time passes later timestamps.
    timestampAtStart = engine::Time::time() - howManySecondsAheadToStart;
    bActive = true;
}

void BaseReplay::Stop() {
    bActive = false;
    state = State::NONE;
}

void BaseReplay::Update() {
    if (!bActive) return;
    if (state == State::RECORDING) {
        // After Reset the countdown is 0, so the first update with time elapsed records at once.
        // With updates of 0.03 s it then runs 0.07, 0.04, 0.01, -0.02, which puts frames 0.12 s
        // apart.
        timeTillNextFrame -= engine::Time::deltaTime();
        if (timeTillNextFrame < 0.0f) RecordFrame();
    } else if (state == State::PLAYBACK) {
        PlayFrame();
    }
}

void BaseReplay::RecordFrame() {
    if (!bActive) return;
    // Timestamp and count come before the streams, which take frameCount - 1 as the index of the
    // frame they are recording.
    frameTimestamps.push_back(ReplayTime());
    frameCount += 1;
    if (onBeforeRecordFrame) onBeforeRecordFrame();
    for (BaseRecordingStream* stream : recorders)
        if (stream->bRecordingActive()) stream->RecordFrame();
    if (onAfterRecordFrame) onAfterRecordFrame();
    // Set, not added to: the next frame comes at the first update at least 0.1 s later.
    timeTillNextFrame = frameInterval;
}

void BaseReplay::CalculateFrameIter() {
    const float now = ReplayTime();
    int last = -1;
    // Stops at the first timestamp still ahead, which relies on their never decreasing. With 0,
    // 0.1, 0.2, 0.3 and now = 0.25, last is 2, and a cursor at 0 moves to 1 now and to 2 on the
    // next update. Before the first timestamp last stays -1 and the cursor does not move.
    for (int i = 0; i < frameCount && frameTimestamps[static_cast<std::size_t>(i)] <= now; ++i) last = i;
    // One frame per update at most: with few updates playback lags rather than skips.
    if (frameIter < last) frameIter += 1;
}

void BaseReplay::PlayFrame() {
    // The cursor moves first because each stream reads it in its own PlayFrame, which also
    // refreshes the bLastFrameSet tested below.
    CalculateFrameIter();
    if (onBeforePlayFrame) onBeforePlayFrame();
    bool unfinished = false;
    for (BaseRecordingStream* stream : recorders) {
        stream->PlayFrame();
        if (!stream->bLastFrameSet) unfinished = true;
    }
    if (fx) fx->Update(ReplayTime());
    if (unfinished) bHasPlayedLastFrame = false;
    if (onAfterPlayFrame) onAfterPlayFrame();
    // bActive is tested again because onAfterPlayFrame may have stopped the replay. The flag keeps
    // completion from repeating while the cursor rests on the last frame; after a rewind, the next
    // step with an unfinished stream clears it. A replay without streams completes on its first
    // step.
    if (!unfinished && bActive && !bHasPlayedLastFrame && onAfterPlaybackComplete) {
        onAfterPlaybackComplete();
        bHasPlayedLastFrame = true;
    }
}

float BaseReplay::ReplayTime() const { return engine::Time::time() - timestampAtStart; }

float BaseReplay::TimeSinceLastFrame() const {
    if (frameCount == 0 || frameTimestamps.empty()) return 0.0f;
    return ReplayTime() - frameTimestamps.back();
}

std::string BaseReplay::GetErrorMsg() const {
    return Translation::Get(std::string("onlinereplays.") + ErrorName(lastError));
}

void BaseReplay::WriteTimeStamps(ReplayWriter& writer) const {
    // The reader takes the count as int16: more frames would read back negative.
    if (frameTimestamps.size() > static_cast<std::size_t>(MAX_FRAMES))
        throw std::length_error("replay has more frames than its count can read back");
    writer.WriteUInt16(static_cast<std::uint16_t>(frameTimestamps.size()));
    if (!frameTimestamps.empty()) {
        ReplayFunctions::EncodeTimestamps(writer, frameTimestamps);
        return;
    }
    // No frames: the empty sequence header (base, span, range) the reader expects for count 0.
    for (int i = 0; i < 3; ++i) writer.WriteFloat(0.0f);
}

// Streams check their spans against frameCount, so this block has to be read before theirs. The
// count is replaced while timestamps are appended, so the two agree only if the replay held none
// before.
void BaseReplay::ReadTimeStamps(ReplayReader& reader) {
    const int count = reader.ReadInt16();
    if (count < 0) throw ReplayReadError("negative frame count");
    const std::vector<float> times = ReplayFunctions::DecodeTimestamps(reader, count);
    frameCount = count;
    frameTimestamps.insert(frameTimestamps.end(), times.begin(), times.end());
}

// --- Event channels ------------------------------------------------------------------------------

void BaseReplay::AddFxRecordingSystem(FxRecordingSystem::Result playback) {
    // Replaces any existing channel together with the items it holds.
    fx = std::make_unique<FxRecordingSystem>(std::move(playback));
}

void BaseReplay::AddFxRecordingSystem(FxRecordingSystem::ResultWithVelocity playback) {
    fx = std::make_unique<FxRecordingSystem>(std::move(playback));
}

void BaseReplay::AddPickupRecordingSystem(std::function<void(int, float)> playback) {
    pickups = std::make_unique<PickupRecordingSystem>(std::move(playback));
}

void BaseReplay::AddFxItem(int type, glm::vec3 position, glm::quat rotation, glm::vec3 velocity) {
    if (fx) fx->AddFxItem(type, ReplayTime(), position, rotation, velocity);
}

void BaseReplay::AddPickup(int value) {
    if (pickups) pickups->AddPickup(value);
}

void BaseReplay::AddClaimedPickup(int type, float duration) {
    if (pickups) pickups->AddClaimedPickup(ReplayTime(), type, duration);
}

// PlayFrame updates the effects channel but not this one, so claimed items play only when this is
// called.
void BaseReplay::UpdateClaimedPickups() {
    if (pickups) pickups->UpdateClaimedPickups(ReplayTime());
}

int BaseReplay::GetNextPickup() { return pickups ? pickups->GetNextPickup() : -1; }

void BaseReplay::WriteFxSystem(ReplayWriter& writer) const {
    if (fx) {
        fx->Write(writer);
        return;
    }
    // A temporary empty channel writes the block, so the body keeps the same layout whether or not
    // effects were recorded.
    FxRecordingSystem(FxRecordingSystem::Result{}).Write(writer);
}

void BaseReplay::ReadFxSystem(ReplayReader& reader) {
    // A channel added before loading is kept along with its playback callback; one created here
    // only holds the data.
    if (!fx) fx = std::make_unique<FxRecordingSystem>(FxRecordingSystem::Result{});
    fx->Read(reader);
}

void BaseReplay::WritePickupSystem(ReplayWriter& writer) const {
    if (pickups) {
        pickups->Write(writer);
        return;
    }
    PickupRecordingSystem({}).Write(writer);
}

void BaseReplay::ReadPickupSystem(ReplayReader& reader) {
    if (!pickups) pickups = std::make_unique<PickupRecordingSystem>(nullptr);
    pickups->Read(reader);
}
