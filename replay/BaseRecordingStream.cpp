/*
 * Maps the replay's shared frame index onto one stream's own frames, for a stream that may record
 * only part of a run. RecordFrame widens an open span, and PushAnyPendingFrameIndexes closes it
 * into startStopFrames, the flat list that playback and the timestamp methods walk. PlayFrame
 * finds the span around the owner's cursor, interpolates between two neighbouring frames and fires
 * callbacks as the playback state changes. End recording before writing, because the open span is
 * not in the list that gets written.
 */
#include "replay/BaseRecordingStream.h"

#include "replay/BaseReplay.h"
#include "replay/ReplayFunctions.h"

#include <limits>

void BaseRecordingStream::EndRecording() {
    // Closing the span leaves both indices at -1, so a later restart opens a new span, and a
    // second call here adds nothing.
    PushAnyPendingFrameIndexes();
    recordingActive = false;
}

void BaseRecordingStream::PushAnyPendingFrameIndexes() {
    if (firstTimeStampIdx == -1 || lastTimeStampIdx == -1) return;
    startStopFrames.push_back(firstTimeStampIdx);
    startStopFrames.push_back(lastTimeStampIdx);
    firstTimeStampIdx = -1;
    lastTimeStampIdx = -1;
}

void BaseRecordingStream::RecordFrame() {
    // The owner appends its timestamp and raises frameCount before streams record, so count - 1 is
    // the current frame and count the excluded end. Recording replay frames 4, 5 and 6 gives first
    // 4 and last 7.
    const int count = controller != nullptr ? controller->frameCount : 0;
    if (firstTimeStampIdx == -1) firstTimeStampIdx = count - 1;
    lastTimeStampIdx = count;
}

void BaseRecordingStream::PlayFrame() {
    if (controller == nullptr) return;
    const int f = controller->GetCurrentFrameIter();
    int sum = 0;
    const auto entries = static_cast<int>(startStopFrames.size());
    // Neighbouring entries bound alternating ranges: even k is a recorded span, odd k the gap
    // after it. With {0, 3, 5, 8} and f = 6, k = 0 adds 3 to sum, k = 1 is a gap, and k = 2
    // matches, so the local frame is 6 + 3 - 5 = 4. When nothing matches, the indices keep their
    // earlier values, which is how a cursor past the last span still reaches the finishing branch.
    for (int k = 0; k < entries - 1; ++k) {
        if (startStopFrames[k] <= f && f < startStopFrames[k + 1]) {
            const bool span = k % 2 == 0;
            firstTimeStampIdx = span ? startStopFrames[k] : -1;
            lastTimeStampIdx = span ? startStopFrames[k + 1] : -1;
            break;
        }
        if (k % 2 == 0) sum += startStopFrames[k + 1] - startStopFrames[k];
    }
    // A stream without spans counts as finished, so it cannot hold up the owner's completion
    // callback.
    if (startStopFrames.empty()) {
        bFirstFrameSet = true;
        bLastFrameSet = true;
    } else {
        bFirstFrameSet = f >= startStopFrames.front();
        bLastFrameSet = f >= startStopFrames.back() - 1;
    }
    if (firstTimeStampIdx == -1 || lastTimeStampIdx == -1) return;
    if (f < firstTimeStampIdx) {
        lastFrameInterpolationState = FrameInterpolationState::BEFORE_PLAYBACK;
        return;
    }
    // Interpolation needs frames f and f + 1 in the same span, so the span's last frame already
    // counts as finished: in {5, 8}, frames 5 and 6 interpolate and 7 ends it.
    if (f < lastTimeStampIdx - 1) {
        // Runs once on entering each span. StartedPlayback therefore repeats for later spans,
        // while FinishedPlayback below waits for the last one.
        if (lastFrameInterpolationState != FrameInterpolationState::DURING_PLAYBACK) {
            if (OnStarted) OnStarted();
            if (bFirstFrameSet) StartedPlayback();
            lastFrameInterpolationState = FrameInterpolationState::DURING_PLAYBACK;
        }
        const std::vector<float>& times = controller->frameTimestamps;
        const float frametime = times[f + 1] - times[f];
        // Two frames may share a timestamp; skipping them avoids a division by zero.
        if (frametime > std::numeric_limits<float>::denorm_min()) {
            const auto local = static_cast<std::size_t>(f + sum - firstTimeStampIdx);
            // A stream read with fewer frames than its spans claim applies nothing past its end.
            if (!bIgnoreResults && local + 1 < frames.size())
                Interpolate(*frames[local], *frames[local + 1], (controller->ReplayTime() - times[f]) / frametime,
                            frametime);
        }
        return;
    }
    if (lastFrameInterpolationState != FrameInterpolationState::AFTER_PLAYBACK) {
        if (OnFinished) OnFinished();
        if (bLastFrameSet) FinishedPlayback();
        lastFrameInterpolationState = FrameInterpolationState::AFTER_PLAYBACK;
    }
}

std::vector<float> BaseRecordingStream::GetLocalTimestamps() const {
    std::vector<float> local;
    if (controller == nullptr) return local;
    std::size_t total = 0;
    // Steps by pairs, so gaps contribute nothing: {0, 3, 5, 8} yields the timestamps of frames 0,
    // 1, 2, 5, 6 and 7, in step with the stream's own frames.
    for (std::size_t k = 0; k + 1 < startStopFrames.size(); k += 2)
        total += static_cast<std::size_t>(startStopFrames[k + 1] - startStopFrames[k]);
    local.reserve(total);
    const std::vector<float>& times = controller->frameTimestamps;
    for (std::size_t k = 0; k + 1 < startStopFrames.size(); k += 2)
        local.insert(local.end(), times.begin() + startStopFrames[k], times.begin() + startStopFrames[k + 1]);
    return local;
}

std::vector<float> BaseRecordingStream::WriteTimeStamps(ReplayWriter& writer) const {
    ReplayFunctions::WriteUInt16List(startStopFrames, writer);
    return GetLocalTimestamps();
}

std::vector<float> BaseRecordingStream::ReadTimeStamps(ReplayReader& reader) {
    const std::vector<int> spans = ReplayFunctions::ReadUInt16List(reader);
    const int count = controller != nullptr ? controller->frameCount : 0;
    // A span outside the replay's frames, reversed or out of order would index past the
    // timestamps: such a file is corrupt.
    if (spans.size() % 2 != 0) throw ReplayReadError("odd number of span entries");
    // Spans are appended, so the first new one may not start before the end of those already held.
    // With 8 frames, {0, 3, 5, 8} passes and {0, 3, 2, 8} throws because 2 < 3. Touching and empty
    // spans are accepted. The list is changed only after every pair has passed.
    int previous = startStopFrames.empty() ? 0 : startStopFrames.back();
    for (std::size_t k = 0; k < spans.size(); k += 2) {
        if (spans[k] < previous || spans[k + 1] < spans[k] || spans[k + 1] > count)
            throw ReplayReadError("stream span outside the replay's frames");
        previous = spans[k + 1];
    }
    startStopFrames.insert(startStopFrames.end(), spans.begin(), spans.end());
    return GetLocalTimestamps();
}

void BaseRecordingStream::Read(ReplayReader&) {}
void BaseRecordingStream::Write(ReplayWriter&) {}
void BaseRecordingStream::StartedPlayback() {
    if (OnStartedPlayback) OnStartedPlayback();
}
void BaseRecordingStream::Interpolate(const Frame&, const Frame&, float, float) {}
void BaseRecordingStream::FinishedPlayback() {
    if (OnFinishedPlayback) OnFinishedPlayback();
}
void BaseRecordingStream::ReturnPhysics() {}
