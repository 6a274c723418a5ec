// The rider stream: its bytes, its round trip and its playback onto a ragdoll.

#include "replay/BaseReplay.h"
#include "replay/RiderRecordingStream.h"
#include "skater/SkaterTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Frame = RiderRecordingStream::RiderFrame;

// Builds a half whose limbs each have a different rotation but share one angular velocity. With
// phase 0.1, limb 2 is turned 0.1 + 0.2 * 2 = 0.5 rad about z and the root sits at (0.1, 1, 0.3).
Frame::Data Half(std::size_t limbs, float phase, glm::vec3 angVel) {
    Frame::Data d;
    for (std::size_t i = 0; i < limbs; ++i)
        d.limbs.push_back({glm::angleAxis(phase + 0.2f * static_cast<float>(i), glm::vec3(0, 0, 1)), angVel});
    d.rootBonePosition = {phase, 1.0f, 3.0f * phase};
    d.rootBoneVelocity = {0.0f, -phase, 2.0f};
    return d;
}

// A replay of n frames 0.1 s apart whose rider stream spans all of them.
struct Fixture {
    Fixture(int n, std::size_t upperLimbs, std::size_t lowerLimbs, glm::vec3 angVel) {
        replay.AddRecorder(stream);
        for (int i = 0; i < n; ++i) {
            const float s = 0.1f * static_cast<float>(i);
            replay.frameTimestamps.push_back(s);
            Frame frame;
            // Scaling by i leaves frame 0 at rest and puts the largest upper angular velocity in
            // the last frame, so the bounds are right only if every frame is visited.
            frame.upperBody = Half(upperLimbs, s, angVel * static_cast<float>(i));
            // The negated phase makes the halves differ, so a mix-up between upper and lower data
            // would show in the comparisons.
            frame.lowerBody = Half(lowerLimbs, -s, angVel);
            stream.AppendFrame(frame);
        }
        replay.frameCount = n;
        // Without a span the stream counts as having recorded nothing; a fixture of 0 frames
        // therefore serves as an empty target to read into.
        if (n > 0) stream.startStopFrames = {0, n};
    }
    std::vector<std::uint8_t> Bytes() {
        ReplayWriter writer;
        stream.Write(writer);
        return writer.Take();
    }
    BaseReplay replay;
    RiderRecordingStream stream;
};

// Copies three floats out of the raw bytes; memcpy is used because the offset need not suit a
// float's alignment. The caller must leave at least 12 bytes after the offset, and the host must
// be little-endian like the data.
glm::vec3 VectorAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    glm::vec3 v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

TEST(RiderStream, ARunWithoutACrashIsFourBytesAndPlaysNothing) {
    Fixture none(0, 0, 0, {});
    // The replay itself has three frames, while the rider stream has no span within them.
    none.replay.frameCount = 3;
    // Version 1 as two bytes, then an empty span list as two zero bytes.
    EXPECT_EQ(none.Bytes(), (std::vector<std::uint8_t>{1, 0, 0, 0}));
    const std::vector<std::uint8_t> bytes{1, 0, 0, 0};
    ReplayReader reader(bytes);
    none.stream.Read(reader);
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_TRUE(none.stream.frames.empty());
}

TEST(RiderStream, BytesFollowTheLayoutAndReadBack) {
    const int n = 4;
    const std::size_t u = 6, l = 5;
    // Every angular velocity positive on every axis: the bounds still start at 0.
    Fixture f(n, u, l, {0.5f, 1.0f, 2.0f});
    const auto bytes = f.Bytes();
    // The terms are version and span count, one span, two bounds vectors, two root blocks, and per
    // frame two limb counts with 9 bytes a limb. With 4 frames and 6 and 5 limbs that is 4 + 4 +
    // 24 + 216 + 412 = 660.
    EXPECT_EQ(bytes.size(), 4 + 2 * 2 + 24 + 2 * (60 + 12 * n) + n * (4 + 9 * u + 9 * l));
    // The bounds begin after 4 header bytes and one 4-byte span; the upper bound follows 12 bytes
    // later, at 20.
    EXPECT_EQ(VectorAt(bytes, 8), glm::vec3(0.0f));
    // Frame 3 of the upper half holds the maximum: 3 * (0.5, 1, 2).
    EXPECT_EQ(VectorAt(bytes, 20), glm::vec3(1.5f, 3.0f, 6.0f));

    Fixture back(0, 0, 0, {});
    // The stream's bytes hold frame indices rather than times, so the reading replay must already
    // have the timestamps.
    back.replay.frameTimestamps = f.replay.frameTimestamps;
    back.replay.frameCount = n;
    ReplayReader reader(bytes);
    back.stream.Read(reader);
    EXPECT_EQ(reader.Remaining(), 0u);
    ASSERT_EQ(back.stream.frames.size(), static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const Frame& a = f.stream.FrameAt(i);
        const Frame& b = back.stream.FrameAt(i);
        ASSERT_EQ(b.upperBody.limbs.size(), u);
        ASSERT_EQ(b.lowerBody.limbs.size(), l);
        // Tolerances are needed because the packed values need not come back bit for bit.
        EXPECT_NEAR(glm::distance(a.upperBody.rootBonePosition, b.upperBody.rootBonePosition), 0.0f, 0.01f) << i;
        EXPECT_NEAR(glm::distance(a.lowerBody.rootBoneVelocity, b.lowerBody.rootBoneVelocity), 0.0f, 0.01f) << i;
        // A quaternion and its negative are the same rotation, hence the absolute value of the dot
        // product.
        EXPECT_NEAR(std::abs(glm::dot(a.upperBody.limbs[5].rotation, b.upperBody.limbs[5].rotation)), 1.0f, 1e-3f);
        EXPECT_NEAR(glm::distance(a.upperBody.limbs[0].angularVelocity, b.upperBody.limbs[0].angularVelocity), 0.0f,
                    0.01f);
    }
}

TEST(RiderStream, RestingLimbsPackToZeroAndAnotherVersionReadsNothing) {
    Fixture f(3, 2, 2, {});
    // With all limbs at rest both bounds are zero, a range of no width; the angular velocities
    // must still decode to exactly zero, not to NaN.
    const auto bytes = f.Bytes();
    EXPECT_EQ(VectorAt(bytes, 8), glm::vec3(0.0f));
    EXPECT_EQ(VectorAt(bytes, 20), glm::vec3(0.0f));
    Fixture back(0, 0, 0, {});
    back.replay.frameTimestamps = f.replay.frameTimestamps;
    back.replay.frameCount = 3;
    ReplayReader reader(bytes);
    back.stream.Read(reader);
    for (const auto& frame : back.stream.frames)
        for (const auto& bone : static_cast<const Frame&>(*frame).lowerBody.limbs)
            EXPECT_EQ(bone.angularVelocity, glm::vec3(0.0f));

    // The first two bytes are version 2; the two after them must remain unread.
    const std::vector<std::uint8_t> other{2, 0, 9, 9};
    ReplayReader otherReader(other);
    back.stream.Read(otherReader);
    EXPECT_EQ(otherReader.Remaining(), 2u);
}

// Makes the protected Interpolate callable, so the test can choose both frames and the factor
// itself.
class OpenRiderStream : public RiderRecordingStream {
public:
    using RiderRecordingStream::Interpolate;
};

class RiderStreamPlayback : public skatertest::SkaterFixture {};

TEST_F(RiderStreamPlayback, RecordsBothHalvesAndPosesTheRagdollKinematic) {
    Skater* skater = Spawn();
    Rider* rider = skater->rider.get();
    BaseReplay replay;
    OpenRiderStream stream;
    replay.AddRecorder(stream);
    // Binding has to precede recording, or the frame would hold two empty halves.
    stream.SetTargets(rider);
    stream.RecordFrame();
    // A copy, so that the edits to the frames below do not reach the stream's own.
    const Frame first = stream.FrameAt(0);
    // Upper half: middle spine, head, both arms and the hat and torso attach points; lower half:
    // pelvis, both legs and the crowd-ambience sensor.
    EXPECT_EQ(first.upperBody.limbs.size(), 8u);
    EXPECT_EQ(first.lowerBody.limbs.size(), 6u);
    const engine::Rigidbody* pelvis = rider->pelvis->gameObject().GetComponent<engine::Rigidbody>();
    EXPECT_NEAR(glm::distance(first.lowerBody.rootBonePosition, pelvis->position()), 0.0f, 1e-4f);

    rider->EnableRagdoll(true);
    Frame second = first;
    // Moves only the upper root, while the next line turns only the lower limbs, so position and
    // rotation are checked on separate halves.
    second.upperBody.rootBonePosition += glm::vec3(0, 0, 2);
    for (auto& bone : second.lowerBody.limbs) bone.rotation = glm::angleAxis(1.0f, glm::vec3(1, 0, 0));
    // A factor past 1 poses the ragdoll at the second frame.
    stream.Interpolate(first, second, 1.7f, 0.1f);
    EXPECT_NEAR(glm::distance(rider->middleSpine->position(), second.upperBody.rootBonePosition), 0.0f, 1e-4f);
    for (engine::Rigidbody* limb : rider->limbs()) EXPECT_TRUE(limb->isKinematic());
    const glm::quat turned = glm::angleAxis(1.0f, glm::vec3(1, 0, 0));
    EXPECT_NEAR(std::abs(glm::dot(rider->pelvis->rotation(), turned)), 1.0f, 1e-4f);

    // A recorded half with fewer limbs than the rider poses only those it holds.
    Frame shortFrame = second;
    // What remains is entry 0, the pelvis itself, because the root comes first among its half's
    // limbs.
    shortFrame.lowerBody.limbs.resize(1);
    shortFrame.lowerBody.limbs[0].rotation = glm::quat(1, 0, 0, 0);
    // Passing the same frame twice makes the expected pose independent of the factor.
    stream.Interpolate(shortFrame, shortFrame, 0.5f, 0.1f);
    // The identity rotation has w = 1, or -1 with the sign flipped.
    EXPECT_NEAR(std::abs(rider->pelvis->rotation().w), 1.0f, 1e-4f);
}

} // namespace
