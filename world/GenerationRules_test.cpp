/*
 * Checks how rule texts become rules, mostly by parsing short literal texts with FromText and
 * comparing symbols, ranges, weights, flags and hashes with exact values. The helpers Rule, Mode
 * and State turn the lookups into single values. Further tests pin down the exact error messages,
 * which recursive rules are accepted or refused, and that a failed Parse changes nothing.
 */
#include "world/GenerationRules.h"
#include "world/RuleTextError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <string>
#include <vector>

namespace {

// Throws on an unknown symbol, so a wrong test fails with a message instead of dereferencing null.
// The reference points into the rules, which must outlive it.
const ProductionRule& Rule(const GenerationRules& rules, std::string_view symbol) {
    const ProductionRule* rule = rules.TryGetRule(symbol);
    if (rule == nullptr) throw std::runtime_error("no rule " + std::string(symbol));
    return *rule;
}

// Returns 0 for an unknown label. The label must come without '!', since an excluded one would
// land in exclusions and also read as 0 here.
int32_t Mode(const GenerationRules& rules, const std::string& label) {
    return rules.GetModeFlags(std::vector<std::string>{label}).requirements;
}

int32_t State(const GenerationRules& rules, const std::string& label) {
    return rules.GetLogicState(std::vector<std::string>{label});
}

// A decimal comma, as many device locales have.
struct CommaDecimal : std::numpunct<char> {
    // Anything that reads numbers through the global locale would now take ',' as the decimal
    // separator.
    char do_decimal_point() const override { return ','; }
};

}  // namespace

TEST(GenerationRules, ParsesElementsWeightsAndTextOrder) {
    const GenerationRules rules = GenerationRules::FromText(
        "# a comment between rules\n"
        "Level\n"
        "%2.5 A B:3 C:0-2\n"
        "D\n"
        "%0.5\n"
        "\n"
        "B\n"
        ":x ::4\n");
    const ProductionRule& level = Rule(rules, "Level");
    EXPECT_FALSE(level.IsConditional());
    // The line "D" has no weight and counts as 1, which makes the total 2.5 + 1 + 0.5 = 4. These
    // values are exact in binary, so comparing floats with == is sound.
    EXPECT_EQ(level.probabilities, (std::vector<float>{2.5f, 1.0f, 0.5f}));
    EXPECT_EQ(level.probabilityTotal, 4.0f);
    ASSERT_EQ(level.productions.size(), 3u);
    EXPECT_EQ(level.productions[0],
              (ProductionRule::Production{{1, 1, "A"}, {3, 3, "B"}, {0, 2, "C"}}));
    EXPECT_EQ(level.productions[1], (ProductionRule::Production{{1, 1, "D"}}));
    // The line "%0.5" has a weight and no elements, which is a valid production that yields
    // nothing.
    EXPECT_TRUE(level.productions[2].empty());
    // A leading ':' belongs to the name; the name ends at the first later ':'.
    EXPECT_EQ(Rule(rules, "B").productions[0], (ProductionRule::Production{{1, 1, ":x"}, {4, 4, ":"}}));

    // B is missing because it has a rule of its own. C is listed although its range 0-2 lets it be
    // left out.
    EXPECT_EQ(rules.GetTerminalSymbols(), (std::vector<std::string>{"A", "C", "D", ":x", ":"}));
    EXPECT_EQ(rules.GetAxiomSymbols(), (std::vector<std::string>{"Level"}));
    EXPECT_EQ(rules.GetRuleSymbolsSet().size(), 2u);
    EXPECT_EQ(rules.TryGetRule("A"), nullptr);
}

TEST(GenerationRules, WeightsParseTheSameInEveryLocale) {
    // The locale object takes ownership of the facet, so the new needs no matching delete. The
    // call returns the old global locale, which is kept for restoring.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const GenerationRules rules = GenerationRules::FromText("R\n%2.5 A\n%10.0 B\n");
    // Restored before the checks, so later tests run under the locale they expect.
    std::locale::global(previous);
    EXPECT_EQ(Rule(rules, "R").probabilities, (std::vector<float>{2.5f, 10.0f}));
}

TEST(GenerationRules, LineEndsAndCommentsFollowTheTextFormat) {
    // CR, CRLF and LF end lines; a rule ends at an empty line or the text's end.
    const GenerationRules rules = GenerationRules::FromText(
        "A\r%1 x\r\n#comment in a rule\r\n\t# tab comment\n  # word\n\r\n"
        "\t# [x]\nq");
    const ProductionRule& a = Rule(rules, "A");
    // Only "%1 x" and "  # word" count as productions; the lines starting with '#' and with a tab
    // and '#' are comments inside a rule.
    ASSERT_EQ(a.productions.size(), 2u);
    // Two blanks, '#', a word: a production of the symbols "#" and "word".
    EXPECT_EQ(a.productions[1], (ProductionRule::Production{{1, 1, "#"}, {1, 1, "word"}}));
    // A tab and '#' between rules is a header; its symbol is the trimmed first token.
    EXPECT_EQ(Rule(rules, "#").productions[0], (ProductionRule::Production{{1, 1, "q"}}));
    // The header reads "# [x]", and x is the first mode label in the text, so its bit is 1.
    EXPECT_EQ(Rule(rules, "#").mode, 1);
}

TEST(GenerationRules, TrimmingAndBlanks) {
    // Tabs and Unicode spaces trim away; only the blank splits, and two blanks
    // make an empty symbol.
    const GenerationRules rules = GenerationRules::FromText("A\nx  y\n\t\xC2\xA0z\ttab\xE3\x80\x80 \n");
    // The doubled blank yields an empty symbol between x and y, and it is kept as an element like
    // any other.
    EXPECT_EQ(Rule(rules, "A").productions[0], (ProductionRule::Production{{1, 1, "x"}, {1, 1, ""}, {1, 1, "y"}}));
    // The no-break space at the front and the ideographic space at the end are trimmed, but the
    // tab between z and tab is not a separator and stays in the symbol.
    EXPECT_EQ(Rule(rules, "A").productions[1], (ProductionRule::Production{{1, 1, "z\ttab"}}));
}

TEST(GenerationRules, ModeSetsInEverySpacing) {
    // The brackets may touch the labels or stand alone, and text after the closing one is ignored;
    // all four spellings must give the same bits.
    for (const char* header : {"A [x y z]", "A [ x y z ]", "A [x y z ]", "A [x y z] ignored tail"}) {
        SCOPED_TRACE(header);
        const GenerationRules rules = GenerationRules::FromText(std::string(header) + "\nT\n");
        // x, y and z are numbered 0, 1 and 2, so the set is 1 | 2 | 4 = 7.
        EXPECT_EQ(Rule(rules, "A").mode, 0b111);
        EXPECT_EQ(Mode(rules, "x"), 1);
        EXPECT_EQ(Mode(rules, "z"), 4);
    }
    const GenerationRules empty = GenerationRules::FromText("A []\nT\n");
    // The token "[]" loses both brackets and leaves an empty label, which is not numbered.
    EXPECT_EQ(Rule(empty, "A").mode, 0);
}

TEST(GenerationRules, ConditionsMakeARuleConditional) {
    const GenerationRules rules = GenerationRules::FromText(
        "C\n"
        "(a) X\n"
        "(!a b) Y\n"
        "(c !d ) Z\n"
        "() E\n"
        "%5 F\n"
        "G\n");
    const ProductionRule& c = Rule(rules, "C");
    ASSERT_TRUE(c.IsConditional());
    EXPECT_TRUE(c.probabilities.empty());  // weights of a conditional rule are dropped
    const int32_t a = State(rules, "a"), b = State(rules, "b"), cc = State(rules, "c"), d = State(rules, "d");
    // Numbering follows first appearance in the text, and an excluded label such as d takes a
    // number just like a required one.
    EXPECT_EQ((std::vector<int32_t>{a, b, cc, d}), (std::vector<int32_t>{1, 2, 4, 8}));
    // The second pair is {2, 1}: "(!a b)" requires b and excludes a. "()" gives {0, 0}, a
    // condition without any labels.
    EXPECT_EQ(c.conditions, (std::vector<ConditionFlags>{{a, 0}, {b, a}, {cc, d}, {0, 0}}));
    // Four conditional productions are followed by the fallbacks F and G, so there are two more
    // productions than conditions.
    EXPECT_EQ(c.productions.size(), 6u);
    EXPECT_EQ(c.productions[2], (ProductionRule::Production{{1, 1, "Z"}}));
}

TEST(GenerationRules, LabelsAreNumberedPerKindAndWrapAfter32) {
    std::string text = "M [m0 m1]\n";
    // Creates 33 state labels, one more than there are bits, to reach the point where the
    // numbering wraps.
    for (int i = 0; i < 33; ++i) text += "(s" + std::to_string(i) + ") X\n";
    GenerationRules rules = GenerationRules::FromText(text);
    EXPECT_EQ(Mode(rules, "m1"), 2);
    EXPECT_EQ(State(rules, "s0"), 1);
    // Label 31 gets 1 << 31, which is the sign bit of a 32-bit integer and so reads as INT32_MIN.
    EXPECT_EQ(State(rules, "s31"), INT32_MIN);
    EXPECT_EQ(State(rules, "s32"), State(rules, "s0"));
    // s1 is bit 2 and s2 is bit 4, together 6; the unknown name and the mode label add nothing.
    EXPECT_EQ(rules.GetLogicState(std::vector<std::string>{"s1", "s2", "unknown", "m0"}), 6);
    EXPECT_EQ(rules.GetLogicState(std::vector<std::string>{"m0"}), 0);  // a mode is not a state
    // s3 already exists, so its bit 1 << 3 = 8 is returned and no new number is given out.
    EXPECT_EQ(rules.CreateLogicState("s3"), 8);
    // m2 is the third mode label after m0 and m1, so it gets 1 << 2 = 4 no matter how many state
    // labels exist.
    EXPECT_EQ(rules.CreateModeFlag("m2"), 4);  // next number of its own kind
}

TEST(GenerationRules, ModeFlagsForSectionProps) {
    const GenerationRules rules = GenerationRules::FromText("A [a b]\nT\n");
    const ConditionFlags flags = rules.GetModeFlags(std::vector<std::string>{"a", "!b", "nope", "", "!"});
    // a has bit 1 and is required, b has bit 2 and is excluded. The unknown name, the empty name
    // and the lone "!" leave no trace.
    EXPECT_EQ(flags, (ConditionFlags{1, 2}));
    EXPECT_TRUE(flags.SatisfiedBy(1));
    // State 3 contains the required a but also the excluded b, so it is refused; state 0 is
    // refused for lack of a.
    EXPECT_FALSE(flags.SatisfiedBy(3));
    EXPECT_FALSE(flags.SatisfiedBy(0));
    // Applying the flags to state 2 turns a on and b off, which leaves 1.
    EXPECT_EQ(flags.Apply(2), 1);
}

TEST(GenerationRules, MalformedTextsNameTheLineAndRule) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"A\nx\n  \n", "Rule text line 3, rule \"A\": the production line holds only white space"},
        {"A\n\t\n", "Rule text line 2, rule \"A\": the production line holds only white space"},
        {"A\n%x B\n", "Rule text line 2, rule \"A\": weight \"%x\" is not a number"},
        {"A\n% B\n", "Rule text line 2, rule \"A\": weight \"%\" is not a number"},
        {"A\n%1,5 B\n", "Rule text line 2, rule \"A\": weight \"%1,5\" is not a number"},
        {"A\n%nan B\n", "Rule text line 2, rule \"A\": weight \"%nan\" is not a number"},
        {"A\nB:\n", "Rule text line 2, rule \"A\": repeat count in \"B:\" is not an integer"},
        {"A\nB:1-\n", "Rule text line 2, rule \"A\": repeat count in \"B:1-\" is not an integer"},
        {"A\nB:-3\n", "Rule text line 2, rule \"A\": repeat count in \"B:-3\" is not an integer"},
        {"A\nB:1.5\n", "Rule text line 2, rule \"A\": repeat count in \"B:1.5\" is not an integer"},
        {"A\nB:99999999999\n", "Rule text line 2, rule \"A\": repeat count in \"B:99999999999\" is not an integer"},
        {"A\n( a) X\n", "Rule text line 2, rule \"A\": a condition may not begin with a \"(\" standing alone"},
        {"A\n(a b X\n", "Rule text line 2, rule \"A\": the condition is not closed with \")\""},
        {"A\nX\n(a) Y\n", "Rule text line 3, rule \"A\": a conditional production may not follow a plain or weighted one"},
        {"A\n%2 X\n(a) Y\n", "Rule text line 3, rule \"A\": a conditional production may not follow a plain or weighted one"},
        {"A [x y\nT\n", "Rule text line 1, rule \"A\": the mode set is not closed with \"]\""},
        {"A [\nT\n", "Rule text line 1, rule \"A\": the mode set is not closed with \"]\""},
        {"A\nT\n\n# x\nA\nU\n", "Rule text line 5, rule \"A\": the symbol is already defined at line 1"},
        {"A\n%1e2 B\n", "Rule text line 2, rule \"A\": weight \"%1e2\" is not a number"},
        {"A\nB:2--1\n", "Rule text line 2, rule \"A\": repeat range in \"B:2--1\" is negative or runs backwards"},
        {"A\nB:0--1\n", "Rule text line 2, rule \"A\": repeat range in \"B:0--1\" is negative or runs backwards"},
        {"A\nB:3-1\n", "Rule text line 2, rule \"A\": repeat range in \"B:3-1\" is negative or runs backwards"},
        {"A\nA\n", "Rule text line 1, rule \"A\": the rule can never produce a symbol nor come to an end: its "
                   "expansion would never return"},
        {"A\nB\n\nB\nA:1-2\n", "Rule text line 1, rule \"A\": the rule can never produce a symbol nor come to "
                                 "an end: its expansion would never return"},
        {"X\nT\n\nA\n%1 A\n%2 E A\n\nE\n", "Rule text line 4, rule \"A\": the rule can never produce a "
                                              "symbol nor come to an end: its expansion would never return"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            (void)GenerationRules::FromText(c.text);
            // Reached only when no exception was thrown. It records a failure without stopping, so
            // the remaining cases still run.
            ADD_FAILURE() << "expected an error";
        } catch (const RuleTextError& e) {
            // Compares the whole message, so a change to the wording or the line number in the
            // parser must be made here too.
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_EQ(e.Symbol(), "A");
        }
    }
}

TEST(GenerationRules, RulesThatCanEmitOrEndAreAccepted) {
    // Each text contains recursion, a skippable range or an empty production, and passes because
    // the rule either reaches a terminal or can end. In the last one A is empty and ends at once,
    // so B gets past "A:3" and reaches X.
    const char* texts[] = {
        "A\nX A\n",                 // the endless street: a section, then itself
        "A\n%1 A\n%1 X\n",           // itself or a terminal
        "A\nB A\n\nB\nX\n",          // a rule that emits, then itself
        "A\n(a) A\n",               // no fallback: the empty production ends it
        "A\nB:0-2 X\n",             // a range that may be skipped
        "A\nX:2-1\n",               // an upper bound one below means the lower one
        "A\n%1.5 X\n%0.25\n",
        "A\n\nB\nA:3 X\n",           // an empty rule ends at once
    };
    for (const char* text : texts) {
        EXPECT_NO_THROW((void)GenerationRules::FromText(text)) << text;
    }
}

TEST(GenerationRules, AFailedParseKeepsWhatWasThere) {
    GenerationRules rules = GenerationRules::FromText("A\nT\n");
    // B is well formed and is read before C fails on its weight, so this would reveal a Parse that
    // writes into the live object as it goes.
    EXPECT_THROW(rules.Parse("B\nU\n\nC\n%x\n"), RuleTextError);
    EXPECT_NE(rules.TryGetRule("A"), nullptr);
    EXPECT_EQ(rules.TryGetRule("B"), nullptr);
    // The hash must still be that of the first text, which shows that it was not moved away before
    // the failure.
    EXPECT_EQ(rules.Hash(), GenerationRules::GetHashFromText("A\nT\n"));
}

TEST(GenerationRules, HashIsTheMd5OfTheUtf8Text) {
    EXPECT_EQ(GenerationRules::GetHashFromText(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(GenerationRules::GetHashFromText("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The accented letter is written as its two UTF-8 bytes, so the digest covers five bytes, not
    // four characters.
    EXPECT_EQ(GenerationRules::GetHashFromText("Caf\xc3\xa9"), "4655bd14eebfaf444e5b33d6851dbbd0");
    const std::string text = "Level\nA Level\n";
    EXPECT_EQ(GenerationRules::FromText(text).Hash(), GenerationRules::FromText(text).Hash());
    EXPECT_NE(GenerationRules::FromText(text).Hash(), GenerationRules::FromText("Level\nB Level\n").Hash());
}

TEST(GenerationRules, DeterministicRules) {
    const GenerationRules rules = GenerationRules::FromText(
        "Fixed\nA:0-3 Cond\n\n"
        "Cond\n(x) B\nC\n\n"
        "Choice\n%1 A\n%2 B\n\n"
        "Outer\nFixed Choice\n\n"
        "Loop\nA Loop\n");
    EXPECT_TRUE(rules.RuleIsDeterministic("NotARule"));
    // Fixed has a repeat range and leads to Cond, which picks by condition; neither has more than
    // one weight, so neither counts as a choice.
    EXPECT_TRUE(rules.RuleIsDeterministic("Fixed"));
    EXPECT_FALSE(rules.RuleIsDeterministic("Choice"));
    // Outer has a single production, but the walk goes down into Choice, whose two weights make
    // the whole rule a matter of chance.
    EXPECT_FALSE(rules.RuleIsDeterministic("Outer"));
    // Loop names itself, so this also checks that the walk stops when it meets a rule already on
    // its path.
    EXPECT_TRUE(rules.RuleIsDeterministic("Loop"));
}
