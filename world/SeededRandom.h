#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

/// The street's seeded generator: a subtractive (lagged Fibonacci) generator
/// whose exact sequence is part of the replay format. Every seeded draw of the
/// street, its props, the traffic and the pedestrians comes from one of these;
/// nothing else may stand in for it where a replay must rebuild the street.
///
/// The variant is fixed: the second index starts at 31, the unbounded integer
/// draw scales a sample instead of returning it raw, and a ranged draw whose
/// span is 0 or 1 returns its lower bound without taking a sample.
/// Not thread-safe; one generator belongs to one owner.
class SeededRandom {
public:
    static constexpr int32_t MBIG = 2147483647;
    static constexpr int32_t MSEED = 161803398;

    /// Seeds the generator. Seeds s and -s give the same sequence; the most
    /// negative int32 is a valid seed of its own.
    explicit SeededRandom(int32_t seed);

    /// A generator seeded with the millisecond tick count: not repeatable.
    /// Only for choices that a replay does not rebuild. After `FixUnseeded`
    /// with a seed, the seeds come from that seed's sequence instead.
    [[nodiscard]] static SeededRandom Unseeded();

    /// A session with a fixed seed repeats even the choices a replay does not
    /// rebuild: from now on each `Unseeded` generator takes the next seed of a
    /// sequence of its own started from `sessionSeed`. No seed: back to the clock.
    static void FixUnseeded(std::optional<int32_t> sessionSeed);

    /// One sample: a double in [0, 1).
    [[nodiscard]] double NextDouble();

    /// One sample scaled to an int32 in 0 to MBIG - 1.
    [[nodiscard]] int32_t Next();

    /// One sample scaled to 0 to n - 1; n = 0 gives 0 and still takes a sample.
    /// Throws std::invalid_argument when n is negative.
    [[nodiscard]] int32_t Next(int32_t n);

    /// An int32 in lo to hi - 1. When hi - lo is 0 or 1 the result is lo and
    /// no sample is taken (the generator does not move). Throws
    /// std::invalid_argument when hi is below lo.
    [[nodiscard]] int32_t Next(int32_t lo, int32_t hi);

    /// Swaps each item, from the first to the last, with one drawn uniformly
    /// from all of them: one bounded draw per item.
    template <class T> void Shuffle(std::span<T> items) {
        const auto n = static_cast<int32_t>(items.size());
        for (int32_t i = 0; i < n; ++i) std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(Next(n))]);
    }

private:
    double Sample();

    std::array<int32_t, 56> seedArray_{};  // indices 1 to 55 are used
    int inext_ = 0;
    int inextp_ = 31;
};
