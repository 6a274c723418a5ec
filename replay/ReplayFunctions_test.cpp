/*
 * Pins the replay codec to exact stored bits as well as to values. Most tests write through a
 * ReplayWriter, inspect the bytes or reopen them with a ReplayReader, and compare what comes back.
 * Small cases cover saturation, wrapping, clamping, empty input and refused counts. Two tests near
 * the end instead use a fixture body and its stored body.bin, one for the writers and one for the
 * readers, so a symmetric change to both sides still fails.
 */
#include "replay/ReplayFunctions.h"
#include "replay/ReplayFixtureBody_test.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<int> list)
{
    std::vector<std::uint8_t> out;
    for (int b : list)
        out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

// Gives each call a fresh writer, so the returned bytes start at offset 0 and hold nothing but
// what the callback wrote.
template <typename WriteFn>
std::vector<std::uint8_t> Written(WriteFn write)
{
    ReplayWriter w;
    write(w);
    return w.Take();
}

TEST(ReplayFunctions, FixedPointStoresTruncatedSaturatedSteps)
{
    struct Case { float value; std::int16_t stored; };
    // The small negative value tells truncation from flooring: -0.00001 * 32768 is about -0.33,
    // which truncates to 0 but would floor to -1. 1.0 scales to 32768, one more than int16 holds,
    // so it saturates to 32767, and NaN must store 0.
    for (Case c : {Case{1.0f, 32767}, {-1.0f, -32768}, {0.5f, 16384}, {-0.00001f, 0}, {2.0f, 32767},
                   {-3.0f, -32768}, {std::numeric_limits<float>::quiet_NaN(), 0}}) {
        ReplayWriter w;
        ReplayFunctions::WriteFixedPoint(c.value, w);
        ReplayReader r(w.Bytes());
        EXPECT_EQ(r.ReadInt16(), c.stored) << c.value;
    }
    // Low byte first: FF 7F is 0x7FFF = 32767, and 32767 / 32768 is exactly representable as a
    // float, so the comparison needs no tolerance.
    const auto bytes = Bytes({0xFF, 0x7F});
    ReplayReader r(bytes);
    EXPECT_EQ(ReplayFunctions::ReadFixedPoint(r), 0.999969482421875f);
}

TEST(ReplayFunctions, UnsignedFixedPointStoresModuloOne)
{
    // Other players' copies read these bits: values outside [0, 1) wrap as they always have.
    struct Case { float value; std::uint16_t stored; float readBack; };
    // -0.25 * 65536 = -16384, which modulo 65536 is 49152 and reads back as 0.75. 0.99999 scales
    // to about 65535.3 and truncates to 65535.
    for (Case c : {Case{0.5f, 32768, 0.5f}, {0.99999f, 65535, 65535.0f / 65536}, {1.0f, 0, 0.0f},
                   {-0.25f, 49152, 0.75f}}) {
        ReplayWriter w;
        ReplayFunctions::WriteUnsignedFixedPoint(c.value, w);
        ReplayReader r(w.Bytes());
        EXPECT_EQ(r.ReadUInt16(), c.stored) << c.value;
        // Rewinds so that the same two bytes are decoded again, this time through the codec.
        r.Seek(0);
        EXPECT_EQ(ReplayFunctions::ReadUnsignedFixedPoint(r), c.readBack) << c.value;
    }
}

TEST(ReplayFunctions, QuaternionFixedFormKeepsWNonNegative)
{
    // glm::quat takes w first. A quaternion and its negation are the same rotation, so flipping
    // the sign lets the reader rebuild w as a non-negative root.
    EXPECT_EQ(ReplayFunctions::QuaternionToFixed(glm::quat(-0.9273618f, 0.1f, 0.2f, 0.3f)),
              glm::vec3(-0.1f, -0.2f, -0.3f));
    EXPECT_EQ(ReplayFunctions::QuaternionToFixed(glm::quat(-0.0f, 0.1f, 0.2f, 0.3f)), glm::vec3(0.1f, 0.2f, 0.3f));
    // 0.64 + 0.64 exceeds 1, so the root would be of a negative number; w becomes 0 instead of
    // NaN.
    EXPECT_EQ(ReplayFunctions::FixedToQuaternion({0.8f, 0.8f, 0.0f}).w, 0.0f);
    EXPECT_EQ(ReplayFunctions::FixedToQuaternion({0.0f, 0.6f, 0.0f}).w, std::sqrt((1.0f - 0.36f)));
}

TEST(ReplayFunctions, RotAndAngVelPacksTwelveBitFields)
{
    const glm::vec3 lo(-1, -2, -3), hi(1, 2, 3);
    const auto bytes = Written([&](ReplayWriter& w) {
        ReplayFunctions::EncodeRotAndAngVel(w, glm::quat(1, 0, 0, 0), lo, lo, hi);
    });
    // Six 12-bit fields fill 72 bits, low bits first. A rotation component of 0 is stored as
    // 0x800, so the three rotation fields span the first four and a half bytes; the angular
    // velocity sits on its lower bound and stores zeros.
    EXPECT_EQ(bytes, Bytes({0x00, 0x08, 0x80, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00}));
    ReplayReader r(bytes);
    glm::quat rot;
    glm::vec3 angVel;
    ReplayFunctions::DecodeRotAndAngVel(r, rot, angVel, lo, hi);
    EXPECT_EQ(rot, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(angVel, lo);
}

TEST(ReplayFunctions, RotAndAngVelOutOfRangeFieldsStayInTheirBits)
{
    // A non-unit rotation and an angular velocity past its bound must not spill into
    // the neighbouring fields.
    const glm::vec3 lo(0), hi(1);
    const auto bytes = Written([&](ReplayWriter& w) {
        // At 2047 steps per unit around 2048, x = 1.5 would need about 5118, beyond the 4095 a
        // field holds. It is clamped, so it decodes near 1 and leaves y and z at 0.
        ReplayFunctions::EncodeRotAndAngVel(w, glm::quat(0.1f, 1.5f, 0, 0), glm::vec3(5, 0.5f, -2), lo, hi);
    });
    ReplayReader r(bytes);
    glm::quat rot;
    glm::vec3 angVel;
    ReplayFunctions::DecodeRotAndAngVel(r, rot, angVel, lo, hi);
    EXPECT_NEAR(rot.x, 1.0f, 1e-3f);
    EXPECT_NEAR(rot.y, 0.0f, 1e-3f);
    EXPECT_NEAR(rot.z, 0.0f, 1e-3f);
    EXPECT_EQ(angVel.x, 1.0f);
    EXPECT_NEAR(angVel.y, 0.5f, 1.0f / 4095);
    EXPECT_EQ(angVel.z, 0.0f);
}

TEST(ReplayFunctions, SequenceEdgeForms)
{
    // Two timestamps 0 and 0.1: base 0, span 0.1, range 0, two zero steps.
    const std::vector<float> two{0.0f, 0.1f};
    auto bytes = Written([&](ReplayWriter& w) { ReplayFunctions::EncodeTimestamps(w, two); });
    // Built from the writer's own primitives, so this comparison pins the order and values of the
    // fields rather than their byte order.
    ReplayWriter expected;
    for (float f : {0.0f, 0.1f, 0.0f})
        expected.WriteFloat(f);
    expected.WriteUInt16(0);
    expected.WriteUInt16(0);
    EXPECT_EQ(bytes, expected.Bytes());
    ReplayReader r(bytes);
    EXPECT_EQ(ReplayFunctions::DecodeTimestamps(r, 2), two);

    // A lone timestamp is a bare float32 without the 12-byte header, so a reader must pass the
    // same count to pick the same form.
    EXPECT_EQ(Written([&](ReplayWriter& w) { ReplayFunctions::EncodeTimestamps(w, std::vector<float>{3.5f}); }).size(),
              4u);
    EXPECT_EQ(Written([&](ReplayWriter& w) { ReplayFunctions::EncodeVelocities(w, {}); }).size(), 24u);

    // Points moving in proportion to time sit on the line: every step is 0.
    const std::vector<float> times{0.0f, 0.25f, 0.5f, 1.0f};
    const std::vector<glm::vec3> line{{0, 0, 0}, {1, 2, -1}, {2, 4, -2}, {4, 8, -4}};
    bytes = Written([&](ReplayWriter& w) { ReplayFunctions::EncodePositions(w, times, line); });
    ASSERT_EQ(bytes.size(), 36u + 6 * line.size());
    // Starts after the 36-byte header, which holds the line's end points and need not be zero.
    for (std::size_t i = 36; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    ReplayReader lineReader(bytes);
    EXPECT_EQ(ReplayFunctions::DecodePositions(lineReader, times), line);

    // A single point has no time span and is stored at its place.
    const std::vector<glm::vec3> one{{1.5f, -2, 7}};
    bytes = Written([&](ReplayWriter& w) { ReplayFunctions::EncodePositions(w, std::vector<float>{4.0f}, one); });
    ReplayReader oneReader(bytes);
    EXPECT_EQ(ReplayFunctions::DecodePositions(oneReader, std::vector<float>{4.0f}), one);
}

TEST(ReplayFunctions, WritersRefuseWhatTheirFieldsCannotHold)
{
    ReplayWriter w;
    // 65536 is the first size whose count would wrap to 0 in a uint16; the next line checks that
    // 65535 still fits.
    EXPECT_THROW(ReplayFunctions::WriteUInt16List(std::vector<int>(65536, 1), w), std::length_error);
    EXPECT_NO_THROW(ReplayFunctions::WriteUInt16List(std::vector<int>(65535, 1), w));
    EXPECT_THROW(ReplayFunctions::WriteUInt8List(std::vector<int>{256}, w), std::overflow_error);
    EXPECT_THROW(ReplayFunctions::WriteUInt8List(std::vector<int>{-1}, w), std::overflow_error);
    EXPECT_THROW(ReplayFunctions::EncodeTimestamps(w, {}), std::out_of_range);
    EXPECT_THROW(ReplayFunctions::EncodePositions(w, {}, {}), std::out_of_range);
    EXPECT_THROW(ReplayFunctions::EncodePositions(w, std::vector<float>{0.0f}, std::vector<glm::vec3>(2)),
                 std::out_of_range);
}

TEST(ReplayFunctions, ReadersRefuseCountsTheDataCannotHold)
{
    const auto shortList = Bytes({0xFF, 0xFF, 1, 2, 3});
    // 24 zero bytes are enough for the timestamp or velocity header, so those cases must fail on
    // the count itself: 30000 timestamps need 60000 bytes after the header, and only 12 remain.
    const auto header = Written([](ReplayWriter& w) {
        for (int i = 0; i < 6; ++i)
            w.WriteFloat(0.0f);
    });
    struct Case { const char* name; std::function<void(ReplayReader&)> read; const std::vector<std::uint8_t>* data; };
    const std::vector<Case> cases{
        {"list count past the end", [](ReplayReader& r) { (void)ReplayFunctions::ReadUInt16List(r); }, &shortList},
        {"negative timestamp count", [](ReplayReader& r) { (void)ReplayFunctions::DecodeTimestamps(r, -1); }, &header},
        {"timestamps past the end", [](ReplayReader& r) { (void)ReplayFunctions::DecodeTimestamps(r, 30000); },
         &header},
        {"velocities past the end", [](ReplayReader& r) { (void)ReplayFunctions::DecodeVelocities(r, 30000); },
         &header},
        {"negative velocity count", [](ReplayReader& r) { (void)ReplayFunctions::DecodeVelocities(r, -2); }, &header},
        {"rotation cut short", [](ReplayReader& r) {
             glm::quat q;
             glm::vec3 v;
             // Moves to offset 20 of 24, leaving 4 of the 9 bytes a packed rotation needs.
             r.Seek(r.Remaining() - 4);
             ReplayFunctions::DecodeRotAndAngVel(r, q, v, {}, {});
         }, &header},
    };
    for (const Case& c : cases) {
        ReplayReader r(*c.data);
        EXPECT_THROW(c.read(r), ReplayReadError) << c.name;
    }
}

TEST(ReplayFunctions, FixtureBodyBytesAreTheLayouts)
{
    const fixture::Body body;
    ReplayWriter w;
    body.Write(w);
    EXPECT_EQ(w.Bytes(), fixture::ReadFile(fixture::Dir() / "body.bin"));
}

TEST(ReplayFunctions, EveryFormRoundTripsWithinItsStep)
{
    const fixture::Body in;
    const auto bytes = fixture::ReadFile(fixture::Dir() / "body.bin");
    ReplayReader r(bytes);
    fixture::Body out;
    out.Read(r);
    // Nothing may be left over: a reader that consumed fewer bytes than the layout holds would
    // show up here.
    EXPECT_EQ(r.Remaining(), 0u);

    EXPECT_EQ(out.fixedPoints, (std::vector<float>{32767.0f / 32768, -1.0f, 0.5f, 0.0f, 0.25f}));
    // 4464 is 70000 - 65536, the low 16 bits that survive, so literals are compared here instead
    // of the input.
    EXPECT_EQ(out.int16s, (std::vector<int>{4464, -5, 32767}));
    EXPECT_EQ(out.uint16s, in.uint16s);
    EXPECT_EQ(out.uint8s, in.uint8s);
    EXPECT_EQ(out.floats, in.floats);

    auto near = [](glm::vec3 a, glm::vec3 b, glm::vec3 tolerance, const char* what, std::size_t i) {
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(a[axis], b[axis], tolerance[axis]) << what << " " << i << " axis " << axis;
    };
    // Stops the test on a size mismatch, since the loop below indexes both lists.
    ASSERT_EQ(out.times.size(), in.times.size());
    for (std::size_t i = 0; i < in.times.size(); ++i)
        EXPECT_NEAR(out.times[i], in.times[i], 0.05f / 65535 + 1e-6f) << i;
    // Positions and velocities: within one step of their range per axis (plus float rounding).
    const glm::vec3 posStep(1.2f / 65535 + 1e-5f);
    // Each axis has its own range and so its own step: 2.5 / 65535 is about 0.000038.
    const glm::vec3 velStep(glm::vec3(2.0f, 2.5f, 2.5f) / 65535.0f + 1e-5f);
    for (std::size_t i = 0; i < in.positions.size(); ++i) {
        near(out.positions[i], in.positions[i], posStep, "position", i);
        near(out.velocities[i], in.velocities[i], velStep, "velocity", i);
        near(out.angVels[i], in.angVels[i], glm::vec3(3.5f, 3.0f, 6.0f) / 4095.0f + 1e-5f, "angular velocity", i);
        // The stored form drops the sign of w, so an input with negative w comes back negated.
        // Comparing with the raw input would fail although the rotation is the same.
        const glm::quat expected = in.rotations[i].w < 0 ? -in.rotations[i] : in.rotations[i];
        for (int c = 0; c < 4; ++c) {
            // One step is 1 / 2047, about 0.0005, but w is recomputed from the other three and
            // magnifies their error when it is small, hence the wider tolerance.
            EXPECT_NEAR(out.rotations[i][c], expected[c], 2e-3f) << "packed rotation " << i << " " << c;
            EXPECT_NEAR(out.sequenceRotations[i][c], expected[c], 1e-3f) << "rotation sequence " << i << " " << c;
        }
    }
    // The effect rotation is crushed into unsigned fixed point: its negated components wrap.
    EXPECT_NEAR(out.effectRotation.x, 0.9f, 1.0f / 65536);
    // 0.8 is what -0.2 becomes modulo 1.
    EXPECT_NEAR(out.effectRotation.y, 0.8f, 1.0f / 65536);
    EXPECT_NEAR(out.effectRotation.z, 0.7f, 1.0f / 65536);
}

TEST(ReplayFunctions, InterpolationIsLinearAndClamped)
{
    const glm::vec3 a(0, 0, 0), b(2, 4, -8);
    EXPECT_EQ(ReplayFunctions::Interpolate(a, {}, b, {}, 0.25f, 0.1f), glm::vec3(0.5f, 1, -2));
    // Without the clamp, t = 1.5 would overshoot to (3, 6, -12).
    EXPECT_EQ(ReplayFunctions::ParabolicInterpolate(a, {}, b, {}, 1.5f, 0.1f), b);
    const glm::quat q0(1, 0, 0, 0), q1(0, 0, 1, 0);
    // The plain average has w = y = 0.5 and length sqrt(0.5); normalising it raises both to about
    // 0.7071.
    const glm::quat half = ReplayFunctions::Interpolate(q0, {}, q1, {}, 0.5f, 0.1f);
    EXPECT_NEAR(half.w, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(half.y, std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(ReplayFunctions::Interpolate(q0, {}, q1, {}, 2.0f, 0.1f), q1);
}

} // namespace
