#pragma once

#include <cstdint>
#include <string>

/// A hash over what a run's determinism promises to repeat: the skater's pose (root, pelvis,
/// board), every live street section and everything active under it (names and world poses),
/// the driving vehicles (names and poses) and the run counters. Two processes of one build
/// given the same seed and input script give the same hash at the same frame. Floats are
/// hashed by their bits (-0 as 0), so the hash shows the smallest difference.
class StateHash {
public:
    /// The hash of the current frame's state, as 16 hexadecimal digits.
    [[nodiscard]] static std::string Compute();
};
