// Built with -ffp-contract=off: each product and sum below is rounded to float on
// its own, as every other copy of the game rounds it.
#include "replay/ReplayFunctions.h"

#include "engine/math/Quat.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {

// Float to int32 toward zero, saturating; a non-number gives 0.
std::int32_t TruncInt32(float f)
{
    // The range checks come before the cast because converting a NaN or an out-of-range float to
    // an integer is undefined in C++.
    if (std::isnan(f))
        return 0;
    if (f <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    // The largest int32, 2147483647, has no exact float value, so the test uses the next power of
    // two, which has one.
    if (f >= 2147483648.0f)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(f);
}

// Float to uint32 toward zero, saturating at both ends; a non-number gives 0.
std::uint32_t TruncUInt32(float f)
{
    if (std::isnan(f) || f <= 0.0f)
        return 0;
    if (f >= 4294967296.0f)
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(f);
}

// A sequence step: the truncation, kept inside its uint16 field instead of wrapping.
std::uint16_t Step16(float f)
{
    // Rounding can push the top of a range to 65536, which a plain cast would turn into 0. The
    // clamp stores 65535 instead, and a slightly negative step becomes 0.
    return static_cast<std::uint16_t>(std::clamp<std::int32_t>(TruncInt32(f), 0, 65535));
}

// A 12-bit packed field, kept inside its 12 bits so it cannot spill into its neighbour.
std::uint32_t Field12(float f) { return std::min<std::uint32_t>(TruncUInt32(f), 4095); }

float Lerp(float a, float b, float t)
{
    // A NaN skips the clamp and makes the result NaN; other values outside 0..1 stick to the
    // nearer end.
    if (!std::isnan(t))
        t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}

glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t)
{
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}

// A comparison with NaN is false, so both helpers then return their second argument. Equal values
// also give the second one.
float Min(float a, float b) { return a < b ? a : b; }
float Max(float a, float b) { return a > b ? a : b; }

// Place of timestamp i on the line from the first to the last used timestamp. A
// sequence without a time span (one point, or equal end times) sits at its start.
float LineParameter(std::span<const float> t, std::size_t i, std::size_t n)
{
    // Uses the first n timestamps, so extra ones at the end have no effect, and n must be at least
    // 1. With times 0, 0.1, 0.21, 0.3 and 0.45, point 2 sits at 0.21 / 0.45, about 0.467.
    const float span = t[n - 1] - t[0];
    if (!(span != 0.0f))
        return 0.0f;
    return (t[i] - t[0]) / span;
}

void WriteVec(ReplayWriter& bin, glm::vec3 v)
{
    bin.WriteFloat(v.x);
    bin.WriteFloat(v.y);
    bin.WriteFloat(v.z);
}

glm::vec3 ReadVec(ReplayReader& bin)
{
    // Separate statements fix the order of the reads; arguments of one constructor call could be
    // evaluated in any order.
    glm::vec3 v;
    v.x = bin.ReadFloat();
    v.y = bin.ReadFloat();
    v.z = bin.ReadFloat();
    return v;
}

void WriteCount(std::size_t count, ReplayWriter& bin)
{
    // Checked before anything is written, since the cast below would silently shorten the count.
    if (count > ReplayFunctions::MAX_LIST_COUNT)
        throw std::length_error("replay list holds more than 65535 items");
    bin.WriteUInt16(static_cast<std::uint16_t>(count));
}

// Reads a uint16 count and then that many items through `read`. `itemBytes` is the size of one
// item in the stream, not in memory, and has to match what `read` consumes.
template <typename T, typename ReadItem>
std::vector<T> ReadList(ReplayReader& bin, std::size_t itemBytes, ReadItem read)
{
    const std::uint16_t count = bin.ReadUInt16();
    // Checks the declared count against the reader before memory is reserved for it, so a garbage
    // count fails here.
    bin.Require(count, itemBytes);
    std::vector<T> items;
    items.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i)
        items.push_back(read());
    return items;
}

void WriteByteList(std::span<const int> items, ReplayWriter& bin)
{
    WriteCount(items.size(), bin);
    for (int item : items) {
        // Throws where the 16-bit lists wrap. By then the count and the earlier items are already
        // in the writer, so its contents must be dropped after a failure.
        if (item < 0 || item > 255)
            throw std::overflow_error("replay byte list item outside 0..255");
        bin.WriteUInt8(static_cast<std::uint8_t>(item));
    }
}

std::vector<int> ReadByteList(ReplayReader& bin)
{
    return ReadList<int>(bin, 1, [&] { return int{bin.ReadUInt8()}; });
}

} // namespace

// Scalars, vectors, quaternions ----------------------------------------------------

void ReplayFunctions::WriteFixedPoint(float v, ReplayWriter& bin)
{
    // Covers -1 up to just below 1 in steps of 1/32768. 0.25 becomes 8192, while 1.0 becomes 32768
    // and is clamped to 32767. Truncation goes toward zero, so -0.00001 gives -0.33 and is stored
    // as 0.
    const float p = v * 32768.0f;
    bin.WriteInt16(static_cast<std::int16_t>(std::clamp<std::int32_t>(TruncInt32(p), -32768, 32767)));
}

float ReplayFunctions::ReadFixedPoint(ReplayReader& bin) { return static_cast<float>(bin.ReadInt16()) * 0x1p-15f; }

void ReplayFunctions::WriteUnsignedFixedPoint(float v, ReplayWriter& bin)
{
    // Values from 0 up to but not including 1 fit the field: 0.5 becomes 32768, which reads back
    // as exactly 0.5.
    const float p = v * 65536.0f;
    bin.WriteUInt16(static_cast<std::uint16_t>(TruncInt32(p)));
}

float ReplayFunctions::ReadUnsignedFixedPoint(ReplayReader& bin)
{
    return static_cast<float>(bin.ReadUInt16()) * 0x1p-16f;
}

void ReplayFunctions::WriteVector3(glm::vec3 v, ReplayWriter& bin, bool crushed)
{
    // Uncrushed vectors take three floats, 12 bytes; crushed ones take three uint16 fields, 6
    // bytes. The stream does not record the choice, so the reader must pass the same flag.
    if (!crushed) {
        WriteVec(bin, v);
        return;
    }
    WriteUnsignedFixedPoint(v.x, bin);
    WriteUnsignedFixedPoint(v.y, bin);
    WriteUnsignedFixedPoint(v.z, bin);
}

glm::vec3 ReplayFunctions::ReadVector3(ReplayReader& bin, bool crushed)
{
    if (!crushed)
        return ReadVec(bin);
    glm::vec3 v;
    v.x = ReadUnsignedFixedPoint(bin);
    v.y = ReadUnsignedFixedPoint(bin);
    v.z = ReadUnsignedFixedPoint(bin);
    return v;
}

void ReplayFunctions::WriteVector3(glm::vec3 v, glm::vec3 min, glm::vec3 max, ReplayWriter& bin)
{
    WriteUnsignedFixedPoint((v.x - min.x) / (max.x - min.x), bin);
    WriteUnsignedFixedPoint((v.y - min.y) / (max.y - min.y), bin);
    WriteUnsignedFixedPoint((v.z - min.z) / (max.z - min.z), bin);
}

glm::vec3 ReplayFunctions::ReadVector3(ReplayReader& bin, glm::vec3 min, glm::vec3 max)
{
    const glm::vec3 n = ReadVector3(bin, true);
    return {min.x + n.x * (max.x - min.x), min.y + n.y * (max.y - min.y), min.z + n.z * (max.z - min.z)};
}

void ReplayFunctions::WriteQuaternion(glm::quat q, ReplayWriter& bin, bool bFixedPoint, bool compress)
{
    // The two flags give four sizes: 6 bytes for compressed fixed point, 12 for compressed floats,
    // 8 for plain fixed point and 16 for plain floats. Neither flag is stored, so `ReadQuaternion`
    // needs the same pair. Compressing drops w and expects a unit quaternion, because w is later
    // rebuilt from the other three.
    if (compress) {
        WriteVector3(QuaternionToFixed(q), bin, bFixedPoint);
    } else if (bFixedPoint) {
        WriteFixedPoint(q.x, bin);
        WriteFixedPoint(q.y, bin);
        WriteFixedPoint(q.z, bin);
        WriteFixedPoint(q.w, bin);
    } else {
        bin.WriteFloat(q.x);
        bin.WriteFloat(q.y);
        bin.WriteFloat(q.z);
        bin.WriteFloat(q.w);
    }
}

glm::quat ReplayFunctions::ReadQuaternion(ReplayReader& bin, bool bFixedPoint, bool compress)
{
    if (compress)
        return FixedToQuaternion(ReadVector3(bin, bFixedPoint));
    float c[4];
    for (float& v : c)
        v = bFixedPoint ? ReadFixedPoint(bin) : bin.ReadFloat();
    // The stream holds x, y, z, w, but the glm constructor takes w first.
    return glm::quat(c[3], c[0], c[1], c[2]);
}

glm::vec3 ReplayFunctions::QuaternionToFixed(glm::quat q)
{
    // q and -q describe the same rotation, so the signs are flipped when w is negative. That
    // leaves w at zero or above and lets `FixedToQuaternion` take the positive root. For example,
    // (0.1, 0.2, 0.3) with w = -0.927 is stored as (-0.1, -0.2, -0.3).
    if (q.w < 0.0f)
        return {-q.x, -q.y, -q.z};
    return {q.x, q.y, q.z};
}

glm::quat ReplayFunctions::FixedToQuaternion(glm::vec3 v)
{
    // Rebuilds w from the unit length: for (-0.1, -0.2, -0.3) it is the root of 1 - 0.01 - 0.04 -
    // 0.09 = 0.86, about 0.927. The order of the subtractions affects the rounding, so regrouping
    // them can change the last bits.
    const float s = ((1.0f - v.x * v.x) - v.y * v.y) - v.z * v.z;
    // Rounded components can have squares that add up to slightly more than 1; w is then 0 and not
    // the NaN a negative root would give.
    const float w = s < 0.0f ? 0.0f : std::sqrt(s);
    return glm::quat(w, v.x, v.y, v.z);
}

// Lists -----------------------------------------------------------------------------

void ReplayFunctions::WriteBoolList(const std::vector<bool>& items, ReplayWriter& bin)
{
    WriteCount(items.size(), bin);
    for (bool item : items)
        bin.WriteBool(item);
}

std::vector<bool> ReplayFunctions::ReadBoolList(ReplayReader& bin)
{
    return ReadList<bool>(bin, 1, [&] { return bin.ReadBool(); });
}

// The Int8 and UInt8 lists share one format of unsigned bytes, so -1 is refused in both and values
// read back as 0..255.
void ReplayFunctions::WriteInt8List(std::span<const int> items, ReplayWriter& bin) { WriteByteList(items, bin); }
std::vector<int> ReplayFunctions::ReadInt8List(ReplayReader& bin) { return ReadByteList(bin); }
void ReplayFunctions::WriteUInt8List(std::span<const int> items, ReplayWriter& bin) { WriteByteList(items, bin); }
std::vector<int> ReplayFunctions::ReadUInt8List(ReplayReader& bin) { return ReadByteList(bin); }

void ReplayFunctions::WriteInt16List(std::span<const int> items, ReplayWriter& bin)
{
    WriteCount(items.size(), bin);
    // Items outside the int16 range keep their low 16 bits without an error: 70000 is stored as
    // 4464.
    for (int item : items)
        bin.WriteInt16(static_cast<std::int16_t>(item));
}

std::vector<int> ReplayFunctions::ReadInt16List(ReplayReader& bin)
{
    return ReadList<int>(bin, 2, [&] { return int{bin.ReadInt16()}; });
}

void ReplayFunctions::WriteUInt16List(std::span<const int> items, ReplayWriter& bin)
{
    WriteCount(items.size(), bin);
    for (int item : items)
        bin.WriteUInt16(static_cast<std::uint16_t>(item));
}

std::vector<int> ReplayFunctions::ReadUInt16List(ReplayReader& bin)
{
    return ReadList<int>(bin, 2, [&] { return int{bin.ReadUInt16()}; });
}

void ReplayFunctions::WriteInt32List(std::span<const int> items, ReplayWriter& bin)
{
    WriteCount(items.size(), bin);
    for (int item : items)
        bin.WriteInt32(item);
}

std::vector<int> ReplayFunctions::ReadInt32List(ReplayReader& bin)
{
    return ReadList<int>(bin, 4, [&] { return int{bin.ReadInt32()}; });
}

void ReplayFunctions::WriteFloatList(std::span<const float> items, ReplayWriter& bin)
{
    WriteCount(items.size(), bin);
    for (float item : items)
        bin.WriteFloat(item);
}

std::vector<float> ReplayFunctions::ReadFloatList(ReplayReader& bin)
{
    return ReadList<float>(bin, 4, [&] { return bin.ReadFloat(); });
}

void ReplayFunctions::WriteFixedPointList(std::span<const float> items, ReplayWriter& bin)
{
    WriteCount(items.size(), bin);
    for (float item : items)
        WriteFixedPoint(item, bin);
}

std::vector<float> ReplayFunctions::ReadFixedPointList(ReplayReader& bin)
{
    return ReadList<float>(bin, 2, [&] { return ReadFixedPoint(bin); });
}

// Packed values and sequences --------------------------------------------------------

void ReplayFunctions::EncodeRotAndAngVel(ReplayWriter& bin, glm::quat rot, glm::vec3 angVel, glm::vec3 minAngVel,
                                         glm::vec3 maxAngVel)
{
    // Packs six 12-bit fields into 9 bytes. The rotation must be a unit quaternion, and the
    // velocity bounds must be the ones later given to `DecodeRotAndAngVel`, as they are not stored
    // here.
    const glm::vec3 r = QuaternionToFixed(rot);
    // When an axis has equal bounds, a velocity on them gives 0 / 0, which is NaN. `Field12` turns
    // that into 0, and decoding then returns the lower bound, which is the right value.
    const float nx = (angVel.x - minAngVel.x) / (maxAngVel.x - minAngVel.x);
    const float ny = (angVel.y - minAngVel.y) / (maxAngVel.y - minAngVel.y);
    const float nz = (angVel.z - minAngVel.z) / (maxAngVel.z - minAngVel.z);
    // Moves -1..1 onto 1..4095 with zero at 2048. A component of 0.1 gives 2252.7, is stored as
    // 2252 and reads back as 204 / 2047, about 0.0997.
    const std::uint32_t rx = Field12(r.x * 2047.0f + 2048.0f);
    const std::uint32_t ry = Field12(r.y * 2047.0f + 2048.0f);
    const std::uint32_t rz = Field12(r.z * 2047.0f + 2048.0f);
    const std::uint32_t ax = Field12(nx * 4095.0f);
    // With bounds -2 and 1, a velocity of 0.5 lies at 0.8333 of the range and is stored as 3412,
    // which decodes to about 0.4996.
    const std::uint32_t ay = Field12(ny * 4095.0f);
    const std::uint32_t az = Field12(nz * 4095.0f);
    // Each 24-bit word carries two fields, the first in its low 12 bits, and goes out low byte
    // first. The second word mixes the last rotation field with the first velocity field.
    for (std::uint32_t word : {rx | ry << 12, rz | ax << 12, ay | az << 12}) {
        bin.WriteUInt8(static_cast<std::uint8_t>(word));
        bin.WriteUInt8(static_cast<std::uint8_t>(word >> 8));
        bin.WriteUInt8(static_cast<std::uint8_t>(word >> 16));
    }
}

void ReplayFunctions::DecodeRotAndAngVel(ReplayReader& bin, glm::quat& rot, glm::vec3& angVel, glm::vec3 minAngVel,
                                         glm::vec3 maxAngVel)
{
    const auto b = bin.ReadBytes(9);
    std::uint32_t w[3];
    for (int k = 0; k < 3; ++k)
        w[k] = static_cast<std::uint32_t>(b[3 * k]) | static_cast<std::uint32_t>(b[3 * k + 1]) << 8 |
               static_cast<std::uint32_t>(b[3 * k + 2]) << 16;
    // Converted to int before 2048 is subtracted, since fields below the centre would wrap in
    // unsigned arithmetic.
    const auto rotField = [](std::uint32_t f) { return static_cast<float>(static_cast<int>(f) - 2048) / 2047.0f; };
    const auto velField = [](float lo, float hi, std::uint32_t f) {
        return lo + (hi - lo) * (static_cast<float>(f) / 4095.0f);
    };
    rot = FixedToQuaternion({rotField(w[0] & 0xFFF), rotField((w[0] >> 12) & 0xFFF), rotField(w[1] & 0xFFF)});
    angVel = {velField(minAngVel.x, maxAngVel.x, (w[1] >> 12) & 0xFFF),
              velField(minAngVel.y, maxAngVel.y, w[2] & 0xFFF),
              velField(minAngVel.z, maxAngVel.z, (w[2] >> 12) & 0xFFF)};
}

void ReplayFunctions::EncodePositions(ReplayWriter& bin, std::span<const float> timestamps,
                                      std::span<const glm::vec3> positions)
{
    // Stores how far each point lies from the straight line between the first and last points, not
    // the points themselves. The output is three float vectors, 36 bytes, then 6 bytes per point.
    // No count is written, so the caller has to keep it through the timestamps.
    const std::size_t n = positions.size();
    if (n == 0)
        throw std::out_of_range("position sequence without points");
    if (timestamps.size() < n)
        throw std::out_of_range("position sequence has fewer timestamps than points");

    // Starting at zero is correct because the first point lies on the line and has offset 0. It
    // also ensures that `lo` is at most 0 and `hi` at least 0.
    glm::vec3 lo(0.0f), hi(0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 line = Lerp(positions[0], positions[n - 1], LineParameter(timestamps, i, n));
        MinMax(lo, hi, {positions[i].x - line.x, positions[i].y - line.y, positions[i].z - line.z});
    }
    // Lowering the whole line by the smallest offset makes the remaining offsets non-negative, as
    // the unsigned steps need. If y runs 1, 1.25, 1, 0.75, 1, the offsets span -0.25..0.25, so the
    // line moves to 0.75 and the range is 0.5.
    const glm::vec3 start{positions[0].x + lo.x, positions[0].y + lo.y, positions[0].z + lo.z};
    const glm::vec3 end{positions[n - 1].x + lo.x, positions[n - 1].y + lo.y, positions[n - 1].z + lo.z};
    const glm::vec3 range{hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
    // A flat axis has range 0 and an infinite scale here; the loop below tests the range and does
    // not use that scale.
    const glm::vec3 scale{65535.0f / range.x, 65535.0f / range.y, 65535.0f / range.z};
    WriteVec(bin, start);
    WriteVec(bin, end);
    WriteVec(bin, range);
    for (std::size_t i = 0; i < n; ++i) {
        // Worked out again from the lowered ends with the same formula as the decoder, so both
        // measure from the same line. In the y example the scale is 131070: 1.25 gives 65535, 0.75
        // gives 0, and 1 gives 32767.5, stored as 32767.
        const glm::vec3 line = Lerp(start, end, LineParameter(timestamps, i, n));
        for (int axis = 0; axis < 3; ++axis) {
            const float d = positions[i][axis] - line[axis];
            bin.WriteUInt16(range[axis] == 0.0f ? 0 : Step16(d * scale[axis]));
        }
    }
}

std::vector<glm::vec3> ReplayFunctions::DecodePositions(ReplayReader& bin, std::span<const float> timestamps)
{
    // The number of points is the number of timestamps, so exactly one must be passed for each
    // encoded point. The times also place the points on the line, and differences from the
    // encoder's times shift the result.
    const std::size_t n = timestamps.size();
    if (n == 0)
        throw std::out_of_range("position sequence without timestamps");
    const glm::vec3 start = ReadVec(bin);
    const glm::vec3 end = ReadVec(bin);
    const glm::vec3 range = ReadVec(bin);
    // Three uint16 steps per point; checked before reserving memory and after the 36 bytes of line
    // data have been read.
    bin.Require(n, 6);
    const glm::vec3 step{range.x / 65535.0f, range.y / 65535.0f, range.z / 65535.0f};
    std::vector<glm::vec3> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 line = Lerp(start, end, LineParameter(timestamps, i, n));
        glm::vec3 p;
        // Adds the stored step to the lowered line, which undoes the shift as well. With y at 0.75
        // and a step of 32767, 0.75 + 32767 * (0.5 / 65535) gives about 0.999996 for an original
        // 1. On a flat axis the step size is 0 and the line itself is the result.
        for (int axis = 0; axis < 3; ++axis)
            p[axis] = line[axis] + static_cast<float>(bin.ReadUInt16()) * step[axis];
        out.push_back(p);
    }
    return out;
}

void ReplayFunctions::EncodeRotations(ReplayWriter& bin, std::span<const float> timestamps,
                                      std::span<const glm::quat> rotations)
{
    // Drops w and treats x, y, z as positions, so the format, the size and the exceptions are
    // those of `EncodePositions`. A sign flip between neighbours only widens the stored range.
    std::vector<glm::vec3> fixed;
    fixed.reserve(rotations.size());
    for (const glm::quat& q : rotations)
        fixed.push_back(QuaternionToFixed(q));
    EncodePositions(bin, timestamps, fixed);
}

std::vector<glm::quat> ReplayFunctions::DecodeRotations(ReplayReader& bin, std::span<const float> timestamps)
{
    std::vector<glm::quat> out;
    // w is rebuilt for each point after the three components have been restored, so it carries
    // their rounding error.
    for (const glm::vec3& v : DecodePositions(bin, timestamps))
        out.push_back(FixedToQuaternion(v));
    return out;
}

void ReplayFunctions::EncodeVelocities(ReplayWriter& bin, std::span<const glm::vec3> velocities)
{
    // Velocities are scaled between their own extremes, without a line or timestamps. An empty
    // list writes these two starting values and no steps, and the decoder accepts that with a
    // count of 0.
    glm::vec3 lo(FLT_MAX), hi(-FLT_MAX);
    for (const glm::vec3& v : velocities)
        MinMax(lo, hi, v);
    WriteVec(bin, lo);
    WriteVec(bin, hi);
    const glm::vec3 range{hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
    const glm::vec3 scale{65535.0f / range.x, 65535.0f / range.y, 65535.0f / range.z};
    // If x runs 5, 5.5, 6, 4, 5, the bounds are 4 and 6 and the scale is 32767.5. A 5 becomes
    // 32767 and decodes to about 4.99998. An axis with equal bounds stores 0, which decodes to the
    // lower bound.
    for (const glm::vec3& v : velocities)
        for (int axis = 0; axis < 3; ++axis)
            bin.WriteUInt16(range[axis] == 0.0f ? 0 : Step16((v[axis] - lo[axis]) * scale[axis]));
}

std::vector<glm::vec3> ReplayFunctions::DecodeVelocities(ReplayReader& bin, int count)
{
    // Must come before the casts to `size_t`, which would turn a negative count into a huge one.
    if (count < 0)
        throw ReplayReadError("negative velocity count in replay data");
    const glm::vec3 lo = ReadVec(bin);
    const glm::vec3 hi = ReadVec(bin);
    bin.Require(static_cast<std::size_t>(count), 6);
    // The range is derived from the two stored bounds here, whereas a position sequence stores its
    // range directly.
    const glm::vec3 step{(hi.x - lo.x) / 65535.0f, (hi.y - lo.y) / 65535.0f, (hi.z - lo.z) / 65535.0f};
    std::vector<glm::vec3> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        glm::vec3 v;
        for (int axis = 0; axis < 3; ++axis)
            v[axis] = lo[axis] + static_cast<float>(bin.ReadUInt16()) * step[axis];
        out.push_back(v);
    }
    return out;
}

void ReplayFunctions::EncodeTimestamps(ReplayWriter& bin, std::span<const float> timestamps)
{
    const std::size_t n = timestamps.size();
    if (n == 0)
        throw std::out_of_range("timestamp sequence without timestamps");
    const float t0 = timestamps[0];
    // A single timestamp is stored as a bare float; the general form would divide by n - 1 = 0.
    if (n == 1) {
        bin.WriteFloat(t0);
        return;
    }
    const float span = timestamps[n - 1] - t0;
    const float last = static_cast<float>(n - 1);
    float lo = 0.0f, hi = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        // The line runs over the index, as if the samples were evenly spaced, so the stored steps
        // hold only the deviation from an even rate.
        const float line = t0 + span * (static_cast<float>(i) / last);
        const float res = timestamps[i] - line;
        lo = Min(lo, res);
        hi = Max(hi, res);
    }
    // With times 0, 0.1, 0.21, 0.3 and 0.45 the even line is 0, 0.1125, 0.225, 0.3375, 0.45. The
    // largest deviation is -0.0375, so the base becomes -0.0375 and the range 0.0375. The third
    // time then lies 0.0225 above the lowered line, 0.6 of the range, and is stored near 39321.
    const float base = t0 + lo;
    const float range = hi - lo;
    bin.WriteFloat(base);
    bin.WriteFloat(span);
    bin.WriteFloat(range);
    for (std::size_t i = 0; i < n; ++i) {
        const float line = base + span * (static_cast<float>(i) / last);
        // Perfectly even timestamps have range 0 and store zeros, which also avoids the division.
        bin.WriteUInt16(range == 0.0f ? 0 : Step16((65535.0f / range) * (timestamps[i] - line)));
    }
}

std::vector<float> ReplayFunctions::DecodeTimestamps(ReplayReader& bin, int count)
{
    if (count < 0)
        throw ReplayReadError("negative timestamp count in replay data");
    // Mirrors the short form of the encoder, so the count must be the one that was encoded. A
    // count of 0 still reads the three floats and returns an empty list.
    if (count == 1)
        return {bin.ReadFloat()};
    const float base = bin.ReadFloat();
    const float span = bin.ReadFloat();
    const float range = bin.ReadFloat();
    bin.Require(static_cast<std::size_t>(count), 2);
    const float last = static_cast<float>(count - 1);
    const float step = range / 65535.0f;
    std::vector<float> out;
    out.reserve(static_cast<std::size_t>(count));
    // The line value is summed first and the step added last; another grouping could round
    // differently.
    for (int i = 0; i < count; ++i)
        out.push_back((base + span * (static_cast<float>(i) / last)) + step * static_cast<float>(bin.ReadUInt16()));
    return out;
}

// Helpers -----------------------------------------------------------------------------

void ReplayFunctions::MinMax(glm::vec3& min, glm::vec3& max, glm::vec3 v)
{
    // Widens the bounds per axis, so the resulting corner need not be a real sample. The caller's
    // starting values matter: zeros keep 0 inside the range, while opposite extremes let the first
    // sample set both bounds.
    min = {Min(min.x, v.x), Min(min.y, v.y), Min(min.z, v.z)};
    max = {Max(max.x, v.x), Max(max.y, v.y), Max(max.z, v.z)};
}

glm::vec3 ReplayFunctions::Interpolate(glm::vec3 position0, glm::vec3, glm::vec3 position1, glm::vec3, float t, float)
{
    // The velocities and the last argument are unused. The result lies on the straight line
    // between the positions, and t is held to 0..1.
    return Lerp(position0, position1, t);
}

glm::vec3 ReplayFunctions::ParabolicInterpolate(glm::vec3 position0, glm::vec3 velocity0, glm::vec3 position1,
                                                glm::vec3 velocity1, float t, float frametime)
{
    // Gives the same straight-line result as `Interpolate`, so the velocities have no influence
    // here either.
    return Interpolate(position0, velocity0, position1, velocity1, t, frametime);
}

glm::quat ReplayFunctions::Interpolate(glm::quat rotation0, glm::vec3, glm::quat rotation1, glm::vec3, float t, float)
{
    return engine::Quat::Lerp(rotation0, rotation1, t);
}
