#pragma once

#include "replay/ReplayReader.h"
#include "replay/ReplayWriter.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <span>
#include <vector>

/// The replay's number codec: every byte of a replay body goes through these
/// functions, on this device and on every other player's, so each conversion and
/// each step of float arithmetic below is part of the file format. The sources are
/// compiled without floating-point contraction (no fused multiply-add) for that reason.
///
/// Readers throw `ReplayReadError` when the data ends early or a count does not fit
/// the bytes left; writers throw `std::length_error` for a list too long for its
/// uint16 count, `std::overflow_error` for a byte item outside 0..255 and
/// `std::out_of_range` for an empty sequence. Sequence steps that would not fit their
/// field are clamped to it instead of wrapping.
class ReplayFunctions {
public:
    /// How a stream interpolates between frames; every codec interpolation is linear.
    enum class InterpolateMode { Lerp = 0, Parabolic = 1, Spline = 2 };

    /// Largest list the uint16 count can hold.
    static constexpr std::size_t MAX_LIST_COUNT = 65535;

    // Scalars, vectors, quaternions ------------------------------------------------

    /// Signed fixed point: int16 s standing for s / 32768, saturated to -1 .. 32767/32768.
    static void WriteFixedPoint(float v, ReplayWriter& bin);
    [[nodiscard]] static float ReadFixedPoint(ReplayReader& bin);
    /// Unsigned fixed point: uint16 u standing for u / 65536. No limit is applied:
    /// a value outside [0, 1) is stored modulo 1 (1.0 reads back 0, -0.25 reads 0.75);
    /// other players' copies read these bits, so this stays as it is.
    static void WriteUnsignedFixedPoint(float v, ReplayWriter& bin);
    [[nodiscard]] static float ReadUnsignedFixedPoint(ReplayReader& bin);

    /// crushed: three unsigned fixed point (x, y, z); otherwise three float32.
    static void WriteVector3(glm::vec3 v, ReplayWriter& bin, bool crushed);
    [[nodiscard]] static glm::vec3 ReadVector3(ReplayReader& bin, bool crushed);
    /// A vector inside the box [min, max], as three unsigned fixed point of its
    /// normalised components.
    static void WriteVector3(glm::vec3 v, glm::vec3 min, glm::vec3 max, ReplayWriter& bin);
    [[nodiscard]] static glm::vec3 ReadVector3(ReplayReader& bin, glm::vec3 min, glm::vec3 max);

    /// compress: `QuaternionToFixed` written by `WriteVector3` (crushed = bFixedPoint);
    /// otherwise four signed fixed point (bFixedPoint) or four float32, x y z w.
    static void WriteQuaternion(glm::quat q, ReplayWriter& bin, bool bFixedPoint, bool compress);
    [[nodiscard]] static glm::quat ReadQuaternion(ReplayReader& bin, bool bFixedPoint, bool compress);

    /// (x, y, z) of the rotation, negated when w < 0 (w of -0 is not negative).
    [[nodiscard]] static glm::vec3 QuaternionToFixed(glm::quat q);
    /// (x, y, z, sqrt(1 - x² - y² - z²)), w = 0 when the sum exceeds 1; not renormalised.
    [[nodiscard]] static glm::quat FixedToQuaternion(glm::vec3 v);

    // Lists: a uint16 count, then the items --------------------------------------

    static void WriteBoolList(const std::vector<bool>& items, ReplayWriter& bin);
    [[nodiscard]] static std::vector<bool> ReadBoolList(ReplayReader& bin);
    /// Items must lie in 0..255; the Int8 and UInt8 lists store the same bytes.
    static void WriteInt8List(std::span<const int> items, ReplayWriter& bin);
    [[nodiscard]] static std::vector<int> ReadInt8List(ReplayReader& bin);
    static void WriteUInt8List(std::span<const int> items, ReplayWriter& bin);
    [[nodiscard]] static std::vector<int> ReadUInt8List(ReplayReader& bin);
    /// Stores the low 16 bits of each item; the reader sign-extends (70000 reads back 4464).
    static void WriteInt16List(std::span<const int> items, ReplayWriter& bin);
    [[nodiscard]] static std::vector<int> ReadInt16List(ReplayReader& bin);
    /// Stores the low 16 bits of each item; the reader zero-extends.
    static void WriteUInt16List(std::span<const int> items, ReplayWriter& bin);
    [[nodiscard]] static std::vector<int> ReadUInt16List(ReplayReader& bin);
    static void WriteInt32List(std::span<const int> items, ReplayWriter& bin);
    [[nodiscard]] static std::vector<int> ReadInt32List(ReplayReader& bin);
    static void WriteFloatList(std::span<const float> items, ReplayWriter& bin);
    [[nodiscard]] static std::vector<float> ReadFloatList(ReplayReader& bin);
    static void WriteFixedPointList(std::span<const float> items, ReplayWriter& bin);
    [[nodiscard]] static std::vector<float> ReadFixedPointList(ReplayReader& bin);

    // Packed values and sequences (no count stored: the reader must know it) --------

    /// 9 bytes: the rotation in three 12-bit fields (2047 steps per unit) and the
    /// angular velocity in three 12-bit fields across [minAngVel, maxAngVel]
    /// (4095 steps; an axis with equal bounds stores 0).
    static void EncodeRotAndAngVel(ReplayWriter& bin, glm::quat rot, glm::vec3 angVel, glm::vec3 minAngVel,
                                   glm::vec3 maxAngVel);
    static void DecodeRotAndAngVel(ReplayReader& bin, glm::quat& rot, glm::vec3& angVel, glm::vec3 minAngVel,
                                   glm::vec3 maxAngVel);

    /// 36 + 6 per point: offsets from the straight line between the first and last
    /// point, over the first positions.size() timestamps (there may not be fewer).
    /// A single point is stored at its place on that line (parameter 0).
    static void EncodePositions(ReplayWriter& bin, std::span<const float> timestamps,
                                std::span<const glm::vec3> positions);
    /// Reads as many points as there are timestamps (at least one).
    [[nodiscard]] static std::vector<glm::vec3> DecodePositions(ReplayReader& bin, std::span<const float> timestamps);
    /// `EncodePositions` of the rotations' `QuaternionToFixed`.
    static void EncodeRotations(ReplayWriter& bin, std::span<const float> timestamps,
                                std::span<const glm::quat> rotations);
    [[nodiscard]] static std::vector<glm::quat> DecodeRotations(ReplayReader& bin, std::span<const float> timestamps);
    /// 24 + 6 per velocity: bounds, then steps within them (24 bytes when empty).
    static void EncodeVelocities(ReplayWriter& bin, std::span<const glm::vec3> velocities);
    [[nodiscard]] static std::vector<glm::vec3> DecodeVelocities(ReplayReader& bin, int count);
    /// One float32 for one timestamp; otherwise 12 + 2 per timestamp.
    static void EncodeTimestamps(ReplayWriter& bin, std::span<const float> timestamps);
    /// count 0 reads the 12-byte header and gives nothing; a negative count throws.
    [[nodiscard]] static std::vector<float> DecodeTimestamps(ReplayReader& bin, int count);

    // Helpers the streams call -------------------------------------------------------

    /// min = min(min, v), max = max(max, v), per axis.
    static void MinMax(glm::vec3& min, glm::vec3& max, glm::vec3 v);
    /// lerp(position0, position1, t) with t clamped to [0, 1]; velocities and frametime unused.
    [[nodiscard]] static glm::vec3 Interpolate(glm::vec3 position0, glm::vec3 velocity0, glm::vec3 position1,
                                               glm::vec3 velocity1, float t, float frametime);
    /// The same as `Interpolate`: the format has no parabolic form of its own.
    [[nodiscard]] static glm::vec3 ParabolicInterpolate(glm::vec3 position0, glm::vec3 velocity0,
                                                        glm::vec3 position1, glm::vec3 velocity1, float t,
                                                        float frametime);
    /// The engine's quaternion lerp: normalised, along the shorter arc, t clamped to [0, 1].
    [[nodiscard]] static glm::quat Interpolate(glm::quat rotation0, glm::vec3 velocity0, glm::quat rotation1,
                                               glm::vec3 velocity1, float t, float frametime);
};
