#pragma once

#include "replay/ReplayReader.h"
#include "replay/ReplayWriter.h"

#include <functional>
#include <memory>
#include <vector>

class BaseReplay;

/// One recording stream of a replay. It keeps its own frames and the spans of replay frames
/// during which it recorded, so it can be switched off and on during a run and still map the
/// replay's frame index to its own frames: replay frame f inside span (first, last) is local
/// frame f - first + the summed lengths of the earlier spans.
class BaseRecordingStream {
public:
    /// Each stream defines its frame as a subclass of this.
    struct Frame {
        virtual ~Frame() = default;
    };
    enum class FrameInterpolationState { BEFORE_PLAYBACK = 0, DURING_PLAYBACK = 1, AFTER_PLAYBACK = 2 };

    BaseRecordingStream() = default;
    BaseRecordingStream(const BaseRecordingStream&) = delete;
    BaseRecordingStream& operator=(const BaseRecordingStream&) = delete;
    virtual ~BaseRecordingStream() = default;

    /// The stream's own frames in recorded order.
    std::vector<std::unique_ptr<Frame>> frames;
    /// The replay that owns the stream (set by `BaseReplay::AddRecorder`).
    BaseReplay* controller = nullptr;
    /// Recording: the open span [first, one past the latest frame]. Playing: the span holding
    /// the current frame. -1 = unset.
    int firstTimeStampIdx = -1;
    int lastTimeStampIdx = -1;
    /// Whether the stream hands its object back to physics when its playback ends.
    bool bReturnPhysics = true;
    /// Closed spans as (first, last) pairs of replay frame indices, last excluded, increasing.
    std::vector<int> startStopFrames;
    /// While set, playback runs but applies nothing.
    bool bIgnoreResults = false;
    FrameInterpolationState lastFrameInterpolationState = FrameInterpolationState::BEFORE_PLAYBACK;
    /// The cursor has reached the first frame of the first span (true without spans).
    bool bFirstFrameSet = false;
    /// The cursor has reached the last frame of the last span (true without spans).
    bool bLastFrameSet = false;
    std::function<void()> OnStartedPlayback, OnFinishedPlayback, OnStarted, OnFinished;

    /// The stream records whenever the replay records a frame.
    [[nodiscard]] bool bRecordingActive() const { return recordingActive; }

    void SetRecordingController(BaseReplay* owner) { controller = owner; }
    void StartRecording() { recordingActive = true; }
    /// Closes the open span, then stops recording.
    void EndRecording();
    /// When both span indices are set: appends them to `startStopFrames` and unsets them.
    void PushAnyPendingFrameIndexes();

    /// Keeps the open span up to the frame just appended to the replay; a subclass calls this
    /// first and then appends its own frame.
    virtual void RecordFrame();
    /// One playback step at the owner's frame cursor.
    void PlayFrame();

    /// Replay timestamps of the stream's own frames, span after span.
    [[nodiscard]] std::vector<float> GetLocalTimestamps() const;
    /// Writes the span list; gives back the local timestamps to encode the frames against.
    [[nodiscard]] std::vector<float> WriteTimeStamps(ReplayWriter& writer) const;
    /// Reads the span list (appending); the replay's own timestamps must be read already.
    /// Throws `ReplayReadError` for a span outside the replay's frames.
    [[nodiscard]] std::vector<float> ReadTimeStamps(ReplayReader& reader);

    /// Reads and writes the stream's frames. The base does nothing.
    virtual void Read(ReplayReader& reader);
    virtual void Write(ReplayWriter& writer);

protected:
    /// Entering a span: runs `OnStartedPlayback`.
    virtual void StartedPlayback();
    /// Applies the state between two frames; interpolation is not clamped (it passes 1 while
    /// playback lags). The base does nothing.
    virtual void Interpolate(const Frame& fr1, const Frame& fr2, float interpolation, float frametime);
    /// Leaving the last span: runs `OnFinishedPlayback`.
    virtual void FinishedPlayback();
    /// Hands the stream's object back to physics. The base does nothing.
    virtual void ReturnPhysics();

private:
    bool recordingActive = false;
};
