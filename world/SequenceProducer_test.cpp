/*
 * Expands small rule texts written inside the tests and compares the resulting symbols, modes and
 * stack depth with values worked out by hand. Where the order of draws matters, a twin generator
 * with the same seed repeats the draws the producer should take. ExpectInStep then compares the
 * next values of both, so one draw too many or too few is noticed even when the symbols agree. The
 * rules are a local declared before the producers in each test, because a producer keeps a
 * reference to them.
 */
#include "world/SequenceProducer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Symbols = std::vector<std::string>;

// Stops at `limit` as well as at the end of the expansion, because rules that end in themselves
// never run out. A result of exactly `limit` symbols therefore does not show that the expansion
// ended. The symbols are copied into strings, so the result does not depend on the rules staying
// alive.
Symbols Take(SequenceProducer& producer, size_t limit = 1000) {
    Symbols out;
    while (out.size() < limit) {
        const auto symbol = producer.GetNextSymbol();
        if (!symbol) break;
        out.emplace_back(*symbol);
    }
    return out;
}

std::vector<std::pair<std::string, int32_t>> TakeWithModes(SequenceProducer& producer) {
    std::vector<std::pair<std::string, int32_t>> out;
    // Starts at a value no assertion expects, so the check for 0 after the loop proves that the
    // call which found the end wrote the mode itself. There is no limit here: use it only with
    // rules that end.
    int32_t mode = -1;
    while (const auto symbol = producer.GetNextSymbol(mode)) out.emplace_back(*symbol, mode);
    EXPECT_EQ(mode, 0);
    return out;
}

// Whether two generators stand at the same place of their sequences.
void ExpectInStep(SeededRandom& a, SeededRandom& b) {
    // Comparing consumes three draws from both generators, so a test that goes on using one of
    // them continues from three draws later.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(a.NextDouble(), b.NextDouble());
}

// Asks the rules for the state of the labels, so the tests do not depend on which bit a label was
// given.
int32_t State(const GenerationRules& rules, std::vector<std::string> labels) {
    return rules.GetLogicState(labels);
}

}  // namespace

// Each expanded rule costs one double draw before its choice, each true
// range one ranged draw before its first repetition, plain names and fixed
// counts nothing; the caller's own draws slot in between symbols.
TEST(SequenceProducer, DrawsInTheFixedOrder) {
    const GenerationRules rules = GenerationRules::FromText(
        "Top\n"
        "A B:0-2 C:3 Sub\n"
        "\n"
        "Sub\n"
        "%1 X\n"
        "%1 Y\n");
    bool sawNoB = false;
    // Many seeds are needed so that both choices of Sub and every count of B get a chance to
    // occur, the count 0 in particular.
    for (int32_t seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE(seed);
        SeededRandom rng(seed), twin(seed);
        SequenceProducer producer(rules, "Top", rng, 0);
        (void)twin.NextDouble();  // the axiom

        Symbols expected{"A"};
        ASSERT_EQ(producer.GetNextSymbol(), "A");
        // Were the count of B drawn ahead while A was being returned, this draw would already
        // differ between the two generators.
        EXPECT_EQ(rng.Next(), twin.Next());  // a caller's draw between two symbols

        // The upper bound is exclusive: B:0-2 becomes a draw from 0, 1 or 2.
        const int32_t bs = twin.Next(0, 3);
        sawNoB |= bs == 0;
        Symbols expectedRest(static_cast<size_t>(bs), "B");
        expectedRest.insert(expectedRest.end(), {"C", "C", "C"});
        const auto subDraw = static_cast<float>(twin.NextDouble());
        // Sub's weights of 1 and 1 add up to 2, so the draw is scaled by 2 and compared with the
        // first weight. A draw of 0.5 gives exactly 1 and still selects X. The cast to float above
        // matters because the producer rounds its draw before choosing.
        expectedRest.push_back(2.0f * subDraw > 1.0f ? "Y" : "X");

        EXPECT_EQ(Take(producer), expectedRest);
        ExpectInStep(rng, twin);
    }
    EXPECT_TRUE(sawNoB) << "B:0-2 should sometimes emit nothing";
}

// Level ends in itself in both productions, so the 2000 symbols are only a prefix of an endless
// street. Each producer has its own generator, since sharing one would mix their draws.
TEST(SequenceProducer, SameSeedSameStreet) {
    const GenerationRules rules = GenerationRules::FromText(
        "Level\n%3 Straight:1-3 Feature Level\n%1 Crossing Level\n\n"
        "Feature\n%1 Ramp\n%1 Rail:1-2\n%2 -Kerb\n");
    SeededRandom a(77), b(77), c(78);
    SequenceProducer pa(rules, "Level", a, 0), pb(rules, "Level", b, 0), pc(rules, "Level", c, 0);
    const Symbols first = Take(pa, 2000);
    EXPECT_EQ(first.size(), 2000u);
    EXPECT_EQ(first, Take(pb, 2000));
    EXPECT_NE(first, Take(pc, 2000));
}

TEST(SequenceProducer, WeightedChoiceBoundaries) {
    const GenerationRules rules = GenerationRules::FromText("W\n%1 First\n%3 Second\n");
    const ProductionRule& w = *rules.TryGetRule("W");
    const auto& first = w.productions[0];
    const auto& second = w.productions[1];
    // The weights 1 and 3 scale a draw by 4. A draw of 0.25 lands on 1, the end of the first
    // share, which is inclusive; the next float above it already belongs to Second. A draw of 1
    // lands on 4, the full total, and must still find a production.
    EXPECT_EQ(&w.GetProduction(0.0f, 0), &first);
    EXPECT_EQ(&w.GetProduction(0.25f, 0), &first);  // b equals the first weight exactly
    EXPECT_EQ(&w.GetProduction(std::nextafter(0.25f, 1.0f), 0), &second);
    EXPECT_EQ(&w.GetProduction(1.0f, 0), &second);  // a double just below 1 can round up to 1
}

TEST(SequenceProducer, ConditionsFollowTheThemeState) {
    const GenerationRules rules = GenerationRules::FromText(
        "Both\n(a) X\n(!a) Y\nZ\n\n"
        "Fallback\n(a) X\nZ\n\n"
        "Single\n(a) X\n\n"
        "Theme\n(hills !snow) Hill\n(beach) Boardwalk\nCrossing\n");
    const int32_t a = State(rules, {"a"});
    struct Case {
        const char* axiom;
        int32_t state;
        Symbols expected;
    };
    // The first production whose condition holds is taken, so an unconditional last line serves as
    // the fallback. With hills and snow set, `!snow` rules out Hill, beach is not set, and
    // Crossing remains. Single has no fallback and yields nothing in state 0.
    const Case cases[] = {
        {"Both", a, {"X"}},
        {"Both", 0, {"Y"}},
        {"Fallback", 0, {"Z"}},
        {"Single", 0, {}},
        {"Single", a, {"X"}},
        {"Theme", State(rules, {"hills"}), {"Hill"}},
        {"Theme", State(rules, {"hills", "snow"}), {"Crossing"}},
        {"Theme", State(rules, {"beach", "snow"}), {"Boardwalk"}},
        {"Theme", 0, {"Crossing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.axiom) + " state " + std::to_string(c.state));
        SeededRandom rng(1), twin(1);
        SequenceProducer producer(rules, c.axiom, rng, c.state);
        EXPECT_EQ(Take(producer), c.expected);
        (void)twin.NextDouble();  // a conditional rule still costs its draw
        ExpectInStep(rng, twin);
    }
}

// B is the last symbol of A, so A's context is already popped when B expands; T2 can carry x | y
// only if the mode was handed down to B. T3 must be back at 0, because modes go down the path and
// not across to a sibling.
TEST(SequenceProducer, ModesTravelDownFromEveryRuleOnThePath) {
    const GenerationRules rules = GenerationRules::FromText(
        "Top\nA Plain\n\n"
        "A [x]\nT1 B\n\n"
        "B [y]\nT2\n\n"
        "Plain\nT3\n");
    const int32_t x = rules.GetModeFlags(std::vector<std::string>{"x"}).requirements;
    const int32_t y = rules.GetModeFlags(std::vector<std::string>{"y"}).requirements;
    SeededRandom rng(3);
    SequenceProducer producer(rules, "Top", rng, 0);
    EXPECT_EQ(TakeWithModes(producer),
              (std::vector<std::pair<std::string, int32_t>>{{"T1", x}, {"T2", x | y}, {"T3", 0}}));
}

// Refusing an unknown axiom, where expanding into nothing would hide a bad
// replay or template.
TEST(SequenceProducer, UnknownAxiomIsRefusedWithoutADraw) {
    const GenerationRules rules = GenerationRules::FromText("Level\nA Level\n");
    SeededRandom rng(9), twin(9);
    try {
        SequenceProducer producer(rules, "Levle", rng, 0);
        FAIL() << "expected an error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "The axiom \"Levle\" is not a rule of the loaded rules");
    }
    ExpectInStep(rng, twin);

    // A is a terminal of these rules and not a rule symbol, so Reset refuses it too. The stack is
    // emptied before the refusal, which leaves the producer at its end instead of in the middle of
    // the old expansion.
    SequenceProducer producer(rules, "Level", rng, 0);
    EXPECT_THROW(producer.Reset("A", rng), std::invalid_argument);
    EXPECT_EQ(producer.GetNextSymbol(), std::nullopt);
}

TEST(SequenceProducer, EndlessRecursionKeepsTheStackFlat) {
    const GenerationRules rules = GenerationRules::FromText("Level\n%1 A Level\n%1 B:2 C:0-1 Level\n");
    SeededRandom rng(11);
    SequenceProducer producer(rules, "Level", rng, 0);
    size_t deepest = 0;
    // Level is the last symbol of both productions, so its context must be popped before it is
    // expanded again. Otherwise the depth would grow with each round of this loop.
    for (int i = 0; i < 1000000; ++i) {
        ASSERT_TRUE(producer.GetNextSymbol().has_value());
        deepest = std::max(deepest, producer.StackDepth());
    }
    EXPECT_LE(deepest, 2u);
}

TEST(SequenceProducer, ResetStartsAgainWithTheGivenGenerator) {
    const GenerationRules rules = GenerationRules::FromText("Prop\n%1 Cone\n%1 Bin\n%1 Bench\n");
    SeededRandom first(5), second(6), twin(6);
    // `first` only serves to get the producer under way. After Reset the draws must come from
    // `second`, including the one for the axiom, which is why a new producer on a twin with seed 6
    // has to match in symbols and in generator position.
    SequenceProducer producer(rules, "Prop", first, 0);
    ASSERT_TRUE(producer.GetNextSymbol().has_value());
    producer.Reset("Prop", second);
    SequenceProducer reference(rules, "Prop", twin, 0);
    EXPECT_EQ(Take(producer), Take(reference));
    ExpectInStep(second, twin);
}

TEST(SequenceProducer, RepeatRanges) {
    // A range further down ("A:3-1") is refused by the parser: see the malformed texts.
    const GenerationRules rules = GenerationRules::FromText("Down1\nA:3-2 B\n\nZero\nA:0 B\n");
    SeededRandom rng(4), twin(4);
    SequenceProducer down1(rules, "Down1", rng, 0);
    EXPECT_EQ(Take(down1), (Symbols{"A", "A", "A", "B"}));  // an upper bound one below yields the lower
    (void)twin.NextDouble();
    // The twin took just the axiom's draw, so the range 3-2 must not have moved the generator.
    ExpectInStep(rng, twin);

    // Continues on the used generator, which is harmless here because a single production and a
    // fixed count leave nothing to chance. A count of 0 has to be skipped within the same call
    // that returns B.
    SequenceProducer zero(rules, "Zero", rng, 0);
    EXPECT_EQ(Take(zero), (Symbols{"B"}));
}

TEST(SequenceProducer, EmptyRulesYieldNothing) {
    // A weighted rule without productions (its header directly followed by an
    // empty line) expands into nothing.
    const GenerationRules rules = GenerationRules::FromText("Empty\n\nTop\nEmpty X Empty\n");
    SeededRandom rng(2);
    SequenceProducer producer(rules, "Top", rng, 0);
    // The first Empty must be passed over to reach X, not mistaken for the end of the expansion;
    // the last one must end it without a further symbol.
    EXPECT_EQ(Take(producer), (Symbols{"X"}));
}

// The seed comes from the tick count and differs between runs, so either symbol is accepted and
// only the number of symbols is fixed.
TEST(SequenceProducer, UnseededProducerStillExpands) {
    const GenerationRules rules = GenerationRules::FromText("Filter\n%1 A\n%1 B\n");
    SequenceProducer producer(rules, "Filter", 0);
    const Symbols symbols = Take(producer);
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_TRUE(symbols[0] == "A" || symbols[0] == "B");
}
