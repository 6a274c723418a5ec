/*
 * Holds one set of sample values and moves it to and from a replay stream through ReplayFunctions,
 * so that tests can compare real bytes and decoded values. `Write` and `Read` must call matching
 * codecs in the same order, because the stream carries no tags to tell the values apart. The
 * timestamp count is written once and also sets the length of the position, velocity and rotation
 * data after it. The small file helpers locate and load the stored fixtures.
 */
#pragma once
// The body of the replay fixtures under tests/fixtures/replay/: every codec form a
// stream writes, in a fixed order (tools/replay/make_fixtures.py writes the same).

#include "replay/ReplayFunctions.h"

#include <glm/gtc/quaternion.hpp>

#include <cfloat>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fixture {

inline std::filesystem::path Dir() { return std::filesystem::path(ZS_FIXTURES_DIR) / "replay"; }

// A file that cannot be opened gives an empty vector and no error, so a wrong name shows up later
// as a failed load or comparison.
inline std::vector<std::uint8_t> ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes the components in x, y, z, w order, while the glm constructor expects w first.
inline glm::quat Quat(float x, float y, float z, float w) { return glm::quat(w, x, y, z); }

struct Body {
    // 1.0 is just past the largest fixed-point value and comes back as 32767/32768, while -0.00001
    // is too small and comes back as 0.
    std::vector<float> fixedPoints{1.0f, -1.0f, 0.5f, -0.00001f, 0.25f};
    std::vector<int> int16s{70000, -5, 32767};
    std::vector<int> uint16s{0, 10, 65535};
    std::vector<int> uint8s{0, 7, 255};
    std::vector<float> floats{0.0f, 1.5f};
    // This list and the positions, velocities, rotations and angular velocities below are
    // parallel: index i is one sample, so their lengths must stay equal.
    std::vector<float> times{0.0f, 0.1f, 0.21f, 0.3f, 0.45f};
    std::vector<glm::vec3> positions{{0, 1, 2}, {0.5f, 1.25f, 4.5f}, {1.1f, 1.0f, 7.2f}, {1.4f, 0.75f, 9.0f},
                                     {2.0f, 1.0f, 12.5f}};
    std::vector<glm::vec3> velocities{{5, 0, 25}, {5.5f, -1, 24}, {6, -2, 26.5f}, {4, 0.5f, 25}, {5, 0, 25}};
    std::vector<glm::quat> rotations{Quat(0, 0, 0, 1), Quat(0.1f, 0.2f, 0.3f, -0.9273618f),
                                     Quat(-0.5f, 0.5f, 0.5f, 0.5f), Quat(0, 0.6f, 0, 0.8f),
                                     Quat(0.36f, 0, -0.48f, 0.8f)};
    std::vector<glm::vec3> angVels{{0, 0, 0}, {1, -2, 3}, {-1.5f, 0.5f, 2}, {0.25f, 0.25f, -3}, {2, 1, 0}};
    glm::quat effectRotation = Quat(0.1f, 0.2f, 0.3f, -0.9273618f);

    void Write(ReplayWriter& w) const
    {
        ReplayFunctions::WriteFixedPointList(fixedPoints, w);
        ReplayFunctions::WriteInt16List(int16s, w);
        ReplayFunctions::WriteUInt16List(uint16s, w);
        ReplayFunctions::WriteUInt8List(uint8s, w);
        ReplayFunctions::WriteFloatList(floats, w);
        // `EncodeTimestamps` does not store how many values it writes, so the count has to precede
        // it.
        w.WriteUInt16(static_cast<std::uint16_t>(times.size()));
        ReplayFunctions::EncodeTimestamps(w, times);
        ReplayFunctions::EncodePositions(w, times, positions);
        ReplayFunctions::EncodeVelocities(w, velocities);
        // Starting from the opposite extremes lets the first sample set both bounds. The bounds
        // are written before the packed samples because decoding needs them.
        glm::vec3 lo(FLT_MAX), hi(-FLT_MAX);
        for (auto v : angVels)
            ReplayFunctions::MinMax(lo, hi, v);
        ReplayFunctions::WriteVector3(lo, w, false);
        ReplayFunctions::WriteVector3(hi, w, false);
        for (std::size_t i = 0; i < rotations.size(); ++i)
            ReplayFunctions::EncodeRotAndAngVel(w, rotations[i], angVels[i], lo, hi);
        ReplayFunctions::EncodeRotations(w, times, rotations);
        ReplayFunctions::WriteQuaternion(effectRotation, w, true, true);
    }

    /// Reads what `Write` wrote; the decoded timestamps drive the sequences.
    void Read(ReplayReader& r)
    {
        fixedPoints = ReplayFunctions::ReadFixedPointList(r);
        int16s = ReplayFunctions::ReadInt16List(r);
        uint16s = ReplayFunctions::ReadUInt16List(r);
        uint8s = ReplayFunctions::ReadUInt8List(r);
        floats = ReplayFunctions::ReadFloatList(r);
        const int count = r.ReadUInt16();
        // Must come before the positions and the rotation sequence, which take both their length
        // and their line parameters from these times.
        times = ReplayFunctions::DecodeTimestamps(r, count);
        positions = ReplayFunctions::DecodePositions(r, times);
        velocities = ReplayFunctions::DecodeVelocities(r, count);
        const glm::vec3 lo = ReplayFunctions::ReadVector3(r, false);
        const glm::vec3 hi = ReplayFunctions::ReadVector3(r, false);
        // Sized in advance because the decoder fills existing elements by reference.
        rotations.assign(times.size(), {});
        angVels.assign(times.size(), {});
        for (std::size_t i = 0; i < times.size(); ++i)
            ReplayFunctions::DecodeRotAndAngVel(r, rotations[i], angVels[i], lo, hi);
        sequenceRotations = ReplayFunctions::DecodeRotations(r, times);
        effectRotation = ReplayFunctions::ReadQuaternion(r, true, true);
    }

    /// Filled by `Read` from the rotation sequence (the 9-byte packing fills `rotations`).
    std::vector<glm::quat> sequenceRotations;
};

} // namespace fixture
