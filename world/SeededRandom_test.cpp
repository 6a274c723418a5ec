/*
 * Pins the seeded generator's exact output, so that a change in its arithmetic or in the number of
 * samples a call takes shows up. The first tests compare draws with fixed numbers. Several later
 * ones run a twin with the same seed, feed it the expected number of samples and compare the next
 * three of both, to see that neither ran ahead. The test of fixed session seeds changes a seed
 * source shared by the whole process and puts it back to the clock at its end.
 */
#include "world/SeededRandom.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <optional>
#include <span>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

nlohmann::json LoadVectors() {
    std::ifstream in(ZS_FIXTURES_DIR "/world/seeded-generator.json");
    // Only records a failure and goes on: with the file missing, the parse below then throws and
    // ends the test.
    EXPECT_TRUE(in.good()) << "missing fixture world/seeded-generator.json";
    return nlohmann::json::parse(in);
}

// The next few samples of a generator, to compare positions in the sequence.
std::vector<double> Tail(SeededRandom& rng) {
    // A braced list is evaluated left to right, so the samples stand in sequence order. The call
    // moves `rng` on by three.
    return {rng.NextDouble(), rng.NextDouble(), rng.NextDouble()};
}

}  // namespace

// Vectors computed outside the project from the generator's description; each
// list starts from a freshly seeded generator.
TEST(SeededRandom, MatchesIndependentVectors) {
    const nlohmann::json vectors = LoadVectors();
    // An empty list would let the loop pass without checking anything.
    ASSERT_FALSE(vectors["cases"].empty());
    for (const auto& c : vectors["cases"]) {
        const auto seed = c["seed"].get<int32_t>();
        SCOPED_TRACE(seed);
        SeededRandom doubles(seed);
        // Compared without a tolerance: even dividing by MBIG instead of multiplying by its
        // reciprocal could change the last bit.
        for (const auto& v : c["double"]) EXPECT_EQ(doubles.NextDouble(), v.get<double>());
        SeededRandom ints(seed);
        for (const auto& v : c["next"]) EXPECT_EQ(ints.Next(), v.get<int32_t>());
        SeededRandom bounded(seed);
        for (const auto& v : c["next_100"]) EXPECT_EQ(bounded.Next(100), v.get<int32_t>());
        SeededRandom ranged(seed);
        const auto& calls = c["range_sequence"]["calls"];
        const auto& values = c["range_sequence"]["values"];
        ASSERT_EQ(calls.size(), values.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            // One generator serves the whole list, so a call taking a sample too many or too few
            // also shifts the values after it.
            EXPECT_EQ(ranged.Next(calls[i][0].get<int32_t>(), calls[i][1].get<int32_t>()), values[i].get<int32_t>());
        }
    }
}

// First draws worked out by hand from the seeding and sampling steps (second
// index 31, integer draw = sample x MBIG), for seeds the vectors do not hold;
// 20915415 is the start-of-run cinematic's fixed section seed.
TEST(SeededRandom, FirstDrawsTable) {
    struct Row {
        int32_t seed;
        double doubles[3];
        int32_t ints[3];
        int32_t dice[3];      // Next(6)
        int32_t fullRange;    // Next(INT_MIN, INT_MAX), the first draw
    };
    const Row rows[] = {
        {7, {0.04519863335657801, 0.9156325230913388, 0.6781938521555596}, {97063326, 1966305870, 1456410207},
         {0, 5, 4}, -1953356996},
        {1000, {0.31113764332194704, 0.5396172271760261, 0.1288375827152457}, {668163001, 1158819171, 276676602},
         {1, 3, 0}, -811157646},
        {20915415, {0.11357380129097672, 0.26172687404869444, 0.5135284925408329}, {243897881, 562054182, 1102794040},
         {0, 1, 3}, -1659687886},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seed);
        // One generator per kind of draw, since each draw takes a sample and all four columns
        // start from the seed's first one.
        SeededRandom d(row.seed), n(row.seed), six(row.seed), full(row.seed);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(d.NextDouble(), row.doubles[i]);
            EXPECT_EQ(n.Next(), row.ints[i]);
            // For seed 7 the samples times 6 are about 0.27, 5.49 and 4.07, cut to 0, 5 and 4.
            EXPECT_EQ(six.Next(6), row.dice[i]);
        }
        // The span is 4294967295, which fits only in unsigned arithmetic. For seed 7 the first
        // sample times the span is cut to 194126652, and INT_MIN plus that is -1953356996.
        EXPECT_EQ(full.Next(INT_MIN, INT_MAX), row.fullRange);
    }
}

TEST(SeededRandom, SameSeedSameSequenceAndSignDoesNotMatter) {
    SeededRandom a(123), b(123), negative(-123), other(124);
    const std::vector<double> first = Tail(a);
    EXPECT_EQ(first, Tail(b));
    EXPECT_EQ(first, Tail(negative));
    EXPECT_NE(first, Tail(other));
}

TEST(SeededRandom, MostNegativeSeedIsItsOwnSequence) {
    // INT_MIN has no positive counterpart and stays negative when negated. The subtraction from
    // MSEED then wraps to -1985680250, one below the -1985680249 that INT_MAX gives, so the two
    // sequences differ.
    SeededRandom min(INT_MIN), max(INT_MAX);
    const std::vector<double> tail = Tail(min);
    for (const double v : tail) {
        EXPECT_GE(v, 0.0);
        EXPECT_LT(v, 1.0);
    }
    EXPECT_NE(tail, Tail(max));
}

// A ranged draw takes exactly one sample, unless its span is 0 or 1: then it
// returns the lower bound and leaves the generator where it was.
TEST(SeededRandom, RangedDrawTakesOneSampleOrNone) {
    SeededRandom rng(99), twin(99);
    for (int i = 0; i < 200; ++i) {
        const int32_t v = rng.Next(0, 10);
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 9);
        (void)twin.NextDouble();
    }
    // Spans of 0, 1 and 0: the twin gets no samples for these three calls.
    EXPECT_EQ(rng.Next(5, 5), 5);
    EXPECT_EQ(rng.Next(5, 6), 5);
    EXPECT_EQ(rng.Next(INT_MAX, INT_MAX), INT_MAX);
    EXPECT_EQ(Tail(rng), Tail(twin));
}

TEST(SeededRandom, BoundedDrawOfZeroStillSamples) {
    SeededRandom rng(5), twin(5);
    EXPECT_EQ(rng.Next(0), 0);
    (void)twin.NextDouble();
    EXPECT_EQ(Tail(rng), Tail(twin));
}

TEST(SeededRandom, BadBoundsAreErrorsAndDrawNothing) {
    SeededRandom rng(5), twin(5);
    // The bounds are checked before sampling, so the twin is left untouched throughout this test.
    EXPECT_THROW((void)rng.Next(-1), std::invalid_argument);
    EXPECT_THROW((void)rng.Next(5, 4), std::invalid_argument);
    try {
        (void)rng.Next(3, 1);
        FAIL() << "expected an error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Ranged draw: the upper bound 1 is below the lower bound 3");
    }
    EXPECT_EQ(Tail(rng), Tail(twin));
}

TEST(SeededRandom, DrawsStayInTheirRanges) {
    SeededRandom rng(2024);
    for (int i = 0; i < 10000; ++i) {
        const int32_t n = rng.Next();
        EXPECT_GE(n, 0);
        EXPECT_LT(n, SeededRandom::MBIG);
        // The span is 40 and the scaled sample is cut to 0 to 39, which gives -20 to 19.
        const int32_t r = rng.Next(-20, 20);
        EXPECT_GE(r, -20);
        EXPECT_LT(r, 20);
    }
}

TEST(SeededRandom, AFixedSessionSeedRepeatsTheUnseededGenerators) {
    auto firstDraws = [] {
        std::vector<int32_t> draws;
        // Takes one draw from each of three new generators, so the list reflects three successive
        // seeds rather than one sequence.
        for (int i = 0; i < 3; ++i) draws.push_back(SeededRandom::Unseeded().Next());
        return draws;
    };
    SeededRandom::FixUnseeded(10);
    const std::vector<int32_t> session = firstDraws();
    // Starts the seed sequence again; without this the next three generators would take its fourth
    // to sixth seeds.
    SeededRandom::FixUnseeded(10);
    EXPECT_EQ(firstDraws(), session) << "a second session with the same seed";
    EXPECT_NE(session[0], session[1]) << "each unseeded generator takes a seed of its own";
    EXPECT_NE(session[1], session[2]);
    SeededRandom::FixUnseeded(11);
    EXPECT_NE(firstDraws(), session);
    // The seed source is static and would otherwise stay fixed for later tests in the same
    // process.
    SeededRandom::FixUnseeded(std::nullopt);
}

TEST(SeededRandom, ShuffleSwapsEachItemWithOneDrawnFromAll) {
    std::vector<int> items{0, 1, 2, 3, 4, 5, 6, 7};
    SeededRandom rng(99);
    SeededRandom twin(99);
    rng.Shuffle(std::span(items));
    std::vector<int> expected{0, 1, 2, 3, 4, 5, 6, 7};
    // The partner comes from all 8 items, not just the remaining ones, so an item may be swapped
    // with itself or moved again later.
    for (std::size_t i = 0; i < expected.size(); ++i) std::swap(expected[i], expected[static_cast<std::size_t>(twin.Next(8))]);
    EXPECT_EQ(items, expected);
    EXPECT_EQ(Tail(rng), Tail(twin)) << "one draw per item";
    std::vector<int> none;
    rng.Shuffle(std::span(none));
    // Both generators already moved on by three in the check above, so they are still in step
    // here.
    EXPECT_EQ(Tail(rng), Tail(twin)) << "nothing to shuffle draws nothing";
}
