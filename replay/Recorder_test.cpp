// The recorder core: the shared clock, stream spans, playback stepping and the timestamp bytes.

#include "core/Persist.h"
#include "engine/core/TestSupport.h"
#include "replay/BaseReplay.h"
#include "replay/GenericRecordingStream.h"
#include "replay/ReplayFunctions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A stream of one float sampled from `source`; playback writes the interpolation into `played`.
class FloatStream : public BaseRecordingStream {
public:
    struct Sample : Frame {
        explicit Sample(float v) : value(v) {}
        float value;
    };

    // Not owned; it must outlive the recording. Without a source the samples are 0.
    float* source = nullptr;
    std::vector<float> played;
    std::vector<float> factors;
    int started = 0;
    int finished = 0;

    // The base call comes first, as in GenericRecordingStream; then exactly one sample is added,
    // so samples and recorded frames stay in step.
    void RecordFrame() override {
        BaseRecordingStream::RecordFrame();
        frames.push_back(std::make_unique<Sample>(source != nullptr ? *source : 0.0f));
    }
    void Write(ReplayWriter& writer) override {
        // Writes the span list ahead of the samples, the order Read expects. The local times it
        // returns are not needed here.
        const std::vector<float> local = WriteTimeStamps(writer);
        writer.WriteUInt16(static_cast<std::uint16_t>(frames.size()));
        for (const auto& frame : frames) writer.WriteFloat(static_cast<const Sample&>(*frame).value);
        (void)local;
    }
    void Read(ReplayReader& reader) override {
        (void)ReadTimeStamps(reader);
        const int count = reader.ReadUInt16();
        // Samples are appended, so reading gives the saved list only on a stream that is still
        // empty.
        for (int i = 0; i < count; ++i) frames.push_back(std::make_unique<Sample>(reader.ReadFloat()));
    }
    [[nodiscard]] float Value(std::size_t i) const { return static_cast<const Sample&>(*frames[i]).value; }

protected:
    void StartedPlayback() override { ++started; }
    void FinishedPlayback() override { ++finished; }
    // The factor is not clamped, so it can run past the second sample: from 1 to 2 with t = 1.5
    // gives 2.5. The factors are kept so that a test can see this.
    void Interpolate(const Frame& a, const Frame& b, float t, float) override {
        const float v0 = static_cast<const Sample&>(a).value;
        const float v1 = static_cast<const Sample&>(b).value;
        played.push_back(v0 + (v1 - v0) * t);
        factors.push_back(t);
    }
};

// A replay with one float stream as its whole body: the clock's bytes and the stream's.
class FloatReplay : public BaseReplay {
public:
    // The stream is declared below but is constructed before this body runs, so registering it
    // here is valid.
    FloatReplay() { AddRecorder(stream); }
    FloatStream stream;

protected:
    void SaveHeader(ReplayWriter& writer) override { writer.WriteUInt32(0x52455031); }
    void SaveFooter(ReplayWriter& writer) override { writer.WriteUInt32(0x454E4431); }
    // Accepts only the value that SaveHeader writes, and reports a fixed version 1.0 that the
    // loaders below ignore.
    bool LoadHeader(ReplayReader& reader, int& major, int& minor) override {
        major = 1;
        minor = 0;
        return reader.ReadUInt32() == 0x52455031;
    }
    bool LoadFooter(ReplayReader& reader, int, int) override { return reader.ReadUInt32() == 0x454E4431; }
    // The clock goes first because the stream checks its spans against the owner's frame count,
    // which has to be loaded by then.
    void SaveData(ReplayWriter& writer) override {
        WriteTimeStamps(writer);
        stream.Write(writer);
    }
    bool LoadData(ReplayReader& reader, int, int) override {
        ReadTimeStamps(reader);
        stream.Read(reader);
        return true;
    }
};

// Runs on simulated frames, so elapsed time is exact and repeatable. The recorded signal is the
// replay time itself, which lets a test tell from a sample when it was taken.
class Recorder : public engine::testing::EngineTest {
protected:
    // Records `seconds` of updates at `dt`, the source rising one per second.
    void Record(FloatReplay& replay, double seconds, double dt = engine::testing::kFrame) {
        for (double t = 0; t < seconds; t += dt) {
            // Set before Update, so a frame recorded in that update samples the current replay
            // time.
            value = replay.ReplayTime();
            replay.Update();
            StepFrames(1, dt);
        }
    }
    // The state and the stream switch are set before the clock starts, so the very first frame is
    // already sampled by the stream.
    void StartRecording(FloatReplay& replay) {
        replay.stream.source = &value;
        replay.state = BaseReplay::State::RECORDING;
        replay.stream.StartRecording();
        StepFrames(1); // as in the game, every update has a frame time
        replay.Start(0.0f);
    }
    // The stream holds a pointer to this field, so it is shared by all replays in one test.
    float value = 0.0f;
};

TEST_F(Recorder, SamplesTenFramesASecondFollowingTheDisplayRate) {
    FloatReplay replay;
    // Nothing before the clock starts.
    replay.RecordFrame();
    replay.Update();
    // Both calls must have no effect before Start, or the recording would begin with a frame that
    // has no valid time.
    EXPECT_EQ(replay.frameCount, 0);
    EXPECT_EQ(replay.TimeSinceLastFrame(), 0.0f);

    StartRecording(replay);
    Record(replay, 2.0);
    // The first update records at once; then one frame per update at least 0.1 s later
    // (at 60 updates a second that is every seventh update).
    ASSERT_GE(replay.frameCount, 17);
    // Every seventh update at 60 a second is one frame per 0.117 s, or about 17 to 18 in 2 s. The
    // upper bound is what exact 0.1 s steps would give: 20, plus the frame at time 0.
    ASSERT_LE(replay.frameCount, 21);
    EXPECT_EQ(replay.frameCount, static_cast<int>(replay.frameTimestamps.size()));
    EXPECT_FLOAT_EQ(replay.frameTimestamps[0], 0.0f);
    for (std::size_t i = 1; i < replay.frameTimestamps.size(); ++i)
        EXPECT_GE(replay.frameTimestamps[i] - replay.frameTimestamps[i - 1], 0.1f - 1e-4f);
    // The stream was switched on throughout, so it holds one sample for each replay frame.
    EXPECT_EQ(replay.stream.frames.size(), static_cast<std::size_t>(replay.frameCount));
}

// Switches the stream on and off while the replay clock keeps recording, so that the stream covers
// only part of the replay's frames.
TEST_F(Recorder, SpansFollowTheStreamSwitch) {
    FloatReplay replay;
    StartRecording(replay);
    replay.RecordFrame(); // 0
    replay.RecordFrame(); // 1
    replay.stream.EndRecording();
    replay.RecordFrame(); // 2: not recorded
    replay.stream.StartRecording();
    replay.stream.EndRecording(); // on and off without a frame: no span
    replay.stream.StartRecording();
    replay.RecordFrame(); // 3
    replay.stream.EndRecording();
    // Spans are pairs of start and stop, with the stop not included: 0 to 2 covers frames 0 and 1,
    // and 3 to 4 covers frame 3. That makes the 3 samples and 3 local times checked below.
    EXPECT_EQ(replay.stream.startStopFrames, (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(replay.stream.frames.size(), 3u);
    EXPECT_EQ(replay.stream.GetLocalTimestamps().size(), 3u);
}

TEST_F(Recorder, PlaybackInterpolatesOneFrameStepPerUpdateAndCompletesOnce) {
    FloatReplay replay;
    StartRecording(replay);
    Record(replay, 1.05, 0.05);
    replay.stream.EndRecording();
    replay.Stop();
    const int frames = replay.frameCount;
    ASSERT_GE(frames, 5);

    int completions = 0;
    replay.onAfterPlaybackComplete = [&] { ++completions; };
    // The second pass shows that Reset makes a finished replay playable again, with its start and
    // finish calls counted anew.
    for (int pass = 0; pass < 2; ++pass) {
        replay.Reset();
        // Emptied so that front() below belongs to this pass.
        replay.stream.played.clear();
        replay.state = BaseReplay::State::PLAYBACK;
        replay.Start(0.0f);
        // 60 updates of 0.05 s make 3 s against about 1 s of recording. The updates after the end
        // must not report completion again.
        for (int i = 0; i < 60; ++i) {
            replay.Update();
            StepFrames(1, 0.05);
        }
        // The played values follow the recorded rise (value = replay time at the sample).
        ASSERT_FALSE(replay.stream.played.empty());
        // The tolerance is slightly more than one update of 0.05 s, since playback may begin a
        // step into the rise.
        EXPECT_NEAR(replay.stream.played.front(), 0.0f, 0.06f);
        EXPECT_EQ(replay.GetCurrentFrameIter(), frames - 1);
    }
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(replay.stream.started, 2);
    EXPECT_EQ(replay.stream.finished, 2);
}

// Plays frames recorded at least 0.1 s apart with updates of 0.3 s. The clock outruns the frame
// iterator, which advances no more than one frame per update, so the streams are asked to
// extrapolate.
TEST_F(Recorder, SlowUpdatesLagBehindWithFactorsPastOne) {
    FloatReplay replay;
    StartRecording(replay);
    Record(replay, 1.0, 0.1);
    replay.stream.EndRecording();
    replay.Reset();
    replay.state = BaseReplay::State::PLAYBACK;
    replay.Start(0.0f);
    for (int i = 0; i < 4; ++i) {
        replay.Update();
        StepFrames(1, 0.3);
    }
    // Four updates reach only frame 3, although the clock has moved much further.
    EXPECT_EQ(replay.GetCurrentFrameIter(), 3);
    ASSERT_FALSE(replay.stream.factors.empty());
    // Past 1 the clock is beyond the second frame of the pair. The stream gets the raw factor and
    // has to clamp it itself if it needs to.
    EXPECT_GT(replay.stream.factors.back(), 1.0f);
}

// A stream with nothing to interpolate must not hold up the replay: it plays no values, yet
// completion is still reported once.
TEST_F(Recorder, StreamsWithoutFramesToApplyFinishAtOnce) {
    struct Case {
        const char* name;
        std::vector<int> spans;
        int framesRecorded;
    };
    // Spans are given as start and stop pairs. {1, 2} covers a single frame, which has no second
    // one to blend with; {0, 2} covers two frames of equal time, which leave no interval to divide
    // by.
    const std::vector<Case> cases{
        {"no spans", {}, 3},
        {"frames but no span list", {}, 0},
        {"one-frame span", {1, 2}, 3},
        {"same-time frames", {0, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloatReplay replay;
        replay.state = BaseReplay::State::RECORDING;
        replay.Start(0.0f);
        replay.RecordFrame();
        replay.RecordFrame(); // same update: same timestamp as the first
        StepFrames(1, 0.1);
        replay.RecordFrame();
        // The stream was never switched on, so the recorded frames gave it no samples and they are
        // put in by hand.
        for (int i = 0; i < c.framesRecorded; ++i) replay.stream.frames.push_back(std::make_unique<FloatStream::Sample>(1.0f));
        if (c.spans.empty() && c.framesRecorded == 0)
            replay.stream.frames.push_back(std::make_unique<FloatStream::Sample>(1.0f));
        // Replaces whatever spans the stream holds, so the case alone decides what playback sees.
        replay.stream.startStopFrames = c.spans;
        int completions = 0;
        replay.onAfterPlaybackComplete = [&] { ++completions; };
        replay.Reset();
        replay.state = BaseReplay::State::PLAYBACK;
        replay.Start(0.0f);
        for (int i = 0; i < 4; ++i) {
            replay.Update();
            StepFrames(1, 0.1);
        }
        EXPECT_TRUE(replay.stream.played.empty());
        // Four updates are run, so a second report of completion would show up here.
        EXPECT_EQ(completions, 1);
    }
}

// Records two stretches with a switch off and on between them, so the span list is saved along
// with times and samples. The data goes through a real file before it is loaded into a fresh
// replay.
TEST_F(Recorder, SavedReplayLoadsBackItsFramesSpansAndSamples) {
    FloatReplay replay;
    StartRecording(replay);
    Record(replay, 0.5, 0.05);
    replay.stream.EndRecording();
    replay.stream.StartRecording();
    Record(replay, 0.5, 0.05);
    replay.stream.EndRecording();
    const auto saved = replay.SaveDataToMemory();
    ASSERT_TRUE(saved.has_value());
    // Through a file, as the game keeps its replays.
    const auto path = std::filesystem::temp_directory_path() / "zs-recorder-test.replay";
    ASSERT_TRUE(Persist::WriteAllBytes(path, *saved, false));
    const auto bytes = Persist::ReadAllBytes(path, false);
    // Removed before the result is checked, so a failed read does not leave the file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(bytes.has_value());

    FloatReplay loaded;
    ASSERT_TRUE(loaded.LoadDataFromMemory(*bytes, false)) << loaded.GetErrorDetail();
    EXPECT_EQ(loaded.frameCount, replay.frameCount);
    ASSERT_EQ(loaded.frameTimestamps.size(), replay.frameTimestamps.size());
    // The times go through an encoding and are compared with a tolerance; the samples are written
    // as plain floats and must match exactly.
    for (std::size_t i = 0; i < replay.frameTimestamps.size(); ++i)
        EXPECT_NEAR(loaded.frameTimestamps[i], replay.frameTimestamps[i], 1e-3f);
    // The spans tie samples to replay frames, so an error here would play the right values at the
    // wrong times.
    EXPECT_EQ(loaded.stream.startStopFrames, replay.stream.startStopFrames);
    ASSERT_EQ(loaded.stream.frames.size(), replay.stream.frames.size());
    for (std::size_t i = 0; i < replay.stream.frames.size(); ++i)
        EXPECT_EQ(loaded.stream.Value(i), replay.stream.Value(i));
}

TEST_F(Recorder, TimestampBlockLimitsAndBadSpans) {
    // No frames: a count of 0 and the empty sequence header, which reads back.
    {
        BaseReplay empty;
        ReplayWriter writer;
        empty.WriteTimeStamps(writer);
        EXPECT_EQ(writer.Bytes().size(), 14u);
        ReplayReader reader(writer.Bytes());
        BaseReplay back;
        back.ReadTimeStamps(reader);
        EXPECT_EQ(back.frameCount, 0);
    }
    // More frames than the int16 reader takes back are refused at writing, and the save fails.
    {
        FloatReplay big;
        // One frame more than allowed, with rising times, so the count is the only thing wrong
        // with the data.
        big.frameTimestamps.assign(BaseReplay::MAX_FRAMES + 1, 0.0f);
        for (std::size_t i = 0; i < big.frameTimestamps.size(); ++i) big.frameTimestamps[i] = 0.1f * i;
        big.frameCount = BaseReplay::MAX_FRAMES + 1;
        ReplayWriter writer;
        EXPECT_THROW(big.WriteTimeStamps(writer), std::length_error);
        // WriteTimeStamps throws, but SaveDataToMemory turns the failure into an empty optional,
        // which callers have to test.
        EXPECT_FALSE(big.SaveDataToMemory().has_value());
        // Only the list is shortened and frameCount stays one too high, so the limit is judged by
        // the list. Exactly MAX_FRAMES is still accepted.
        big.frameTimestamps.resize(BaseReplay::MAX_FRAMES);
        ReplayWriter ok;
        EXPECT_NO_THROW(big.WriteTimeStamps(ok));
    }
    // A span past the replay's frames is a corrupt file.
    {
        BaseReplay owner;
        owner.frameCount = 2;
        owner.frameTimestamps = {0.0f, 0.1f};
        FloatStream stream;
        // Registering gives the stream its owner, whose frame count the spans are checked against.
        owner.AddRecorder(stream);
        ReplayWriter writer;
        // With two frames the largest valid stop is 2, because the stop is not included; 3 would
        // reach a frame that does not exist.
        const std::vector<int> spans{0, 3};
        ReplayFunctions::WriteUInt16List(spans, writer);
        ReplayReader reader(writer.Bytes());
        EXPECT_THROW((void)stream.ReadTimeStamps(reader), ReplayReadError);
    }
}

// Builds a stream from callbacks alone and follows it through writing, recording, playback and
// reading. It shows what the callbacks must do themselves: clamp the factor, write the count and
// append the frames.
TEST_F(Recorder, GenericStreamSamplesPlaysAndWritesThroughItsCallbacks) {
    // A steering-like stream: a turn value, written as signed fixed point.
    struct Wheel {
        float turn = 0.0f;
    } wheel;
    using Steering = GenericRecordingStream<float, Wheel>;
    // The callbacks need the stream, which does not exist until its constructor returns. They
    // capture this pointer by reference, so it must be set before the first of them runs.
    Steering* self = nullptr;
    Steering stream(
        1200,
        [&](const float& a, const float& b, float t, float) {
            // Keeps the result between the two frames, because playback may pass factors outside
            // 0..1.
            const float k = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
            self->target->turn = a + (b - a) * k;
        },
        [&] { return self->target->turn; },
        [&](ReplayReader& reader) {
            // The count is the callbacks' own, since the stream stores none; both sides have to
            // use 16 bits for it.
            const int count = reader.ReadUInt16();
            for (int i = 0; i < count; ++i) self->AppendFrame(ReplayFunctions::ReadFixedPoint(reader));
        },
        [&](ReplayWriter& writer) {
            writer.WriteUInt16(static_cast<std::uint16_t>(self->frames.size()));
            for (std::size_t i = 0; i < self->frames.size(); ++i) ReplayFunctions::WriteFixedPoint(self->Value(i), writer);
        });
    self = &stream;
    stream.SetTargets(&wheel);

    ReplayWriter none;
    stream.Write(none);
    // These two bytes are the count written by the callback, so the stream has added nothing of
    // its own.
    EXPECT_EQ(none.Bytes(), (std::vector<std::uint8_t>{0, 0}));

    BaseReplay replay;
    replay.AddRecorder(stream);
    replay.state = BaseReplay::State::RECORDING;
    StepFrames(1);
    replay.Start(0.0f);
    stream.StartRecording();
    for (float turn : {0.0f, 1.0f}) {
        // Set before RecordFrame, which samples the target through the get callback.
        wheel.turn = turn;
        replay.RecordFrame();
        // Six steps of 0.1 / 6 put the two frames 0.1 s apart.
        StepFrames(6, 0.1 / 6);
    }
    stream.EndRecording();
    ReplayWriter writer;
    stream.Write(writer);
    // 2 bytes of count and 2 fixed-point values of 2 bytes each, 6 in total.
    EXPECT_EQ(writer.Size(), 2u + 2u * 2u);

    replay.Reset();
    replay.state = BaseReplay::State::PLAYBACK;
    replay.Start(0.05f); // half way between the two frames
    replay.Update();
    // The factor is 0.05 / 0.1 = 0.5, so the turn is 0 + (1 - 0) * 0.5. The tolerance allows for
    // small differences in the recorded times.
    EXPECT_NEAR(wheel.turn, 0.5f, 0.01f);

    // Read back: frames without a span list, so playback applies nothing.
    Steering back(0, nullptr, nullptr, nullptr, nullptr);
    // Set after construction, so the lambda can capture the stream directly without a pointer like
    // `self`.
    back.onRead = [&](ReplayReader& reader) {
        const int count = reader.ReadUInt16();
        for (int i = 0; i < count; ++i) back.AppendFrame(ReplayFunctions::ReadFixedPoint(reader));
    };
    ReplayReader reader(writer.Bytes());
    back.Read(reader);
    ASSERT_EQ(back.frames.size(), 2u);
    // Signed 16-bit fixed point can't hold 1.0: the largest stored value is 32767, which reads
    // back as about 0.99997.
    EXPECT_FLOAT_EQ(back.Value(1), 32767.0f / 32768.0f);
    // Spans are not part of these bytes. A stream that has to play after loading must also write
    // and read them, as FloatStream does.
    EXPECT_TRUE(back.startStopFrames.empty());
}

} // namespace
