#include "world/SeededRandom.h"

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>

namespace {

// The sequence is defined in wrapping two's-complement int32 arithmetic
// (the most negative seed overflows on the way); signed overflow is undefined
// in C++, so every step goes through uint32.
int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Where unseeded generators take their seeds while a session's seed is fixed. The unseeded
// ones may be made on any thread.
std::mutex& SeedSourceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<SeededRandom>& SeedSource() {
    static std::optional<SeededRandom> source;
    return source;
}

// Keeps the unseeded choices' sequence apart from the street's, which starts from the session's
// seed itself.
constexpr uint32_t kUnseededSalt = 0x5bd1e995u;

}  // namespace

SeededRandom::SeededRandom(int32_t seed) {
    // Negation that leaves the most negative value negative, as the sequence expects.
    const int32_t a = seed < 0 ? WrapSub(0, seed) : seed;
    int32_t mj = WrapSub(MSEED, a);
    seedArray_[55] = mj;
    int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        const int ii = (21 * i) % 55;
        seedArray_[ii] = mk;
        mk = WrapSub(mj, mk);
        if (mk < 0) mk = WrapAdd(mk, MBIG);
        mj = seedArray_[ii];
    }
    for (int pass = 0; pass < 4; ++pass) {
        for (int i = 1; i < 56; ++i) {
            seedArray_[i] = WrapSub(seedArray_[i], seedArray_[1 + (i + 30) % 55]);
            if (seedArray_[i] < 0) seedArray_[i] = WrapAdd(seedArray_[i], MBIG);
        }
    }
    inext_ = 0;
    inextp_ = 31;
}

void SeededRandom::FixUnseeded(std::optional<int32_t> sessionSeed) {
    std::lock_guard lock(SeedSourceMutex());
    if (sessionSeed) SeedSource().emplace(static_cast<int32_t>(static_cast<uint32_t>(*sessionSeed) ^ kUnseededSalt));
    else SeedSource().reset();
}

SeededRandom SeededRandom::Unseeded() {
    {
        std::lock_guard lock(SeedSourceMutex());
        if (std::optional<SeededRandom>& source = SeedSource()) return SeededRandom(source->Next());
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // A tick count wraps like a 32-bit counter.
    return SeededRandom(static_cast<int32_t>(static_cast<uint32_t>(ms.count())));
}

double SeededRandom::Sample() {
    if (++inext_ >= 56) inext_ = 1;
    if (++inextp_ >= 56) inextp_ = 1;
    int32_t r = WrapSub(seedArray_[inext_], seedArray_[inextp_]);
    if (r < 0) r = WrapAdd(r, MBIG);
    seedArray_[inext_] = r;
    return r * (1.0 / MBIG);
}

double SeededRandom::NextDouble() {
    return Sample();
}

int32_t SeededRandom::Next() {
    return static_cast<int32_t>(Sample() * MBIG);
}

int32_t SeededRandom::Next(int32_t n) {
    if (n < 0) {
        throw std::invalid_argument("Bounded draw: n must not be negative (n = " + std::to_string(n) + ")");
    }
    return static_cast<int32_t>(Sample() * n);
}

int32_t SeededRandom::Next(int32_t lo, int32_t hi) {
    if (hi < lo) {
        throw std::invalid_argument("Ranged draw: the upper bound " + std::to_string(hi) +
                                    " is below the lower bound " + std::to_string(lo));
    }
    const uint32_t span = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo);
    if (span <= 1) return lo;
    return WrapAdd(lo, static_cast<int32_t>(static_cast<uint32_t>(Sample() * span)));
}
