// The rigid-body stream: its byte layout, its round trip and its playback onto a body.

#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/physics/Rigidbody.h"
#include "replay/BaseReplay.h"
#include "replay/RigidBodyRecordingStream.h"

#include <gtest/gtest.h>

namespace {

// A replay of `n` frames 0.1 s apart holding one stream with a span over all of them.
struct Fixture {
    // Builds n frames whose values depend on the frame index, so a frame read back at the wrong
    // place shows up in the comparisons. Frame 3, for example, lies at (3, 1, 6) and at 0.3 s.
    explicit Fixture(int n, bool velocity = true) {
        replay.AddRecorder(stream);
        stream.bUsingVelocity = velocity;
        for (int i = 0; i < n; ++i) {
            replay.frameTimestamps.push_back(0.1f * static_cast<float>(i));
            RigidBodyRecordingStream::RigidBodyFrame frame;
            frame.position = {static_cast<float>(i), 1.0f, 2.0f * static_cast<float>(i)};
            frame.velocity = {1.0f, 0.0f, 2.0f};
            frame.rotation = glm::angleAxis(0.1f * static_cast<float>(i), glm::vec3(0, 1, 0));
            frame.angularVelocity = {0.0f, 1.0f + static_cast<float>(i), 0.0f};
            stream.AppendFrame(frame);
        }
        replay.frameCount = n;
        // The stop value is one past the last frame index: 6 frames, indices 0 to 5, give {0, 6}.
        // With no frames the span list stays empty.
        if (n > 0) stream.startStopFrames = {0, n};
    }
    BaseReplay replay;
    RigidBodyRecordingStream stream;
};

TEST(RigidBodyStream, ByteLayout) {
    {
        Fixture none(0);
        ReplayWriter writer;
        none.stream.Write(writer);
        // Two bytes of version, low byte first, then two bytes for an empty span list. Nothing
        // follows when there are no frames.
        EXPECT_EQ(writer.Bytes(), (std::vector<std::uint8_t>{1, 0, 0, 0}));
    }
    for (int n : {1, 5}) {
        Fixture f(n);
        ReplayWriter writer;
        f.stream.Write(writer);
        const std::size_t s = 2;
        // The fixed part is 92 bytes and a frame adds 21, which makes 113 bytes for one frame and
        // 197 for five. A single frame still carries the whole fixed part.
        EXPECT_EQ(writer.Size(), 4 + 2 * s + 36 + 6 * n + 24 + 6 * n + 24 + 9 * n) << n;
    }
}

TEST(RigidBodyStream, ReadsBackWhatItWrote) {
    for (bool velocity : {true, false}) {
        SCOPED_TRACE(velocity);
        Fixture f(6, velocity);
        ReplayWriter writer;
        f.stream.Write(writer);
        // The written layout has no mark for the velocity mode, so the reading stream must be set
        // to the same mode as the writer.
        Fixture back(0, velocity);
        back.replay.frameTimestamps = f.replay.frameTimestamps;
        back.replay.frameCount = f.replay.frameCount;
        ReplayReader reader(writer.Bytes());
        back.stream.Read(reader);
        // Shows that the read consumes exactly the bytes that the write produced.
        EXPECT_EQ(reader.Remaining(), 0u);
        ASSERT_EQ(back.stream.frames.size(), 6u);
        EXPECT_EQ(back.stream.startStopFrames, (std::vector<int>{0, 6}));
        for (std::size_t i = 0; i < 6; ++i) {
            const auto& a = f.stream.FrameAt(i);
            const auto& b = back.stream.FrameAt(i);
            EXPECT_NEAR(glm::length(a.position - b.position), 0.0f, 0.01f) << i;
            // A quaternion and its negative are the same rotation, hence the absolute value. The
            // tolerance allows about 5 degrees of difference.
            EXPECT_NEAR(std::abs(glm::dot(a.rotation, b.rotation)), 1.0f, 1e-3f) << i;
            if (velocity) {
                EXPECT_NEAR(glm::length(a.velocity - b.velocity), 0.0f, 0.01f) << i;
                EXPECT_NEAR(b.angularVelocity.y, a.angularVelocity.y, 0.01f) << i;
            }
        }
    }
    // Another version reads nothing further.
    Fixture other(0);
    const std::vector<std::uint8_t> bytes{2, 0, 9, 9};
    ReplayReader reader(bytes);
    other.stream.Read(reader);
    EXPECT_EQ(reader.Remaining(), 2u);
}

class RigidBodyPlayback : public engine::testing::EngineTest {};

TEST_F(RigidBodyPlayback, PutsTheCentreOfMassOnTheRecordedPointAndHoldsPastTheFrame) {
    auto* object = engine::GameObject::Create("Board");
    auto* body = object->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    // With this offset, putting the pivot on the recorded point instead would leave the centre of
    // mass at y = 1.5.
    body->SetCenterOfMass({0.0f, 0.5f, 0.0f});
    Fixture f(3);
    f.stream.SetTargets(body);
    f.replay.state = BaseReplay::State::PLAYBACK;
    StepFrames(1);
    // Halfway between frame 0 at x = 0 and frame 1 at x = 1.
    f.replay.Start(0.05f);
    f.replay.Update();
    EXPECT_NEAR(body->worldCenterOfMass().x, 0.5f, 1e-3f);
    EXPECT_NEAR(body->worldCenterOfMass().y, 1.0f, 1e-3f);
    // A lagging factor above 1 holds the body at the second frame.
    // (The cursor is on frame 0 and moves one frame: frames 1 and 2 at factor 2.5.)
    f.replay.Start(0.35f);
    f.replay.Update();
    // Without the hold, factor 2.5 would carry x on from 1 to 3.5.
    EXPECT_NEAR(body->worldCenterOfMass().x, 2.0f, 1e-3f);
    EXPECT_NEAR(body->worldCenterOfMass().z, 4.0f, 1e-3f);
}

} // namespace
