// The authored rule texts: they parse, their axioms expand under every theme,
// and the names they produce are the ones world/README.md promises to the
// section, prop and filter authors.
#include "world/SequenceProducer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Names = std::set<std::string>;

// An unreadable file is recorded as a failure but does not stop the test, which goes on with the
// text that was read.
std::string ReadFile(const std::string& path) {
    // Binary mode keeps the line ends as they are in the file.
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The directory macro has to be defined by the build.
GenerationRules LoadContent(const std::string& relative) {
    return GenerationRules::FromText(ReadFile(std::string(ZS_CONTENT_DIR) + "/" + relative));
}

// First-column names of the README's tables, by the heading above them.
std::map<std::string, Names> ReadmeTables() {
    std::map<std::string, Names> tables;
    std::istringstream readme(ReadFile(std::string(ZS_SOURCE_DIR) + "/world/README.md"));
    std::string heading, line;
    while (std::getline(readme, line)) {
        // Only third-level headings switch the key, so a table under any other heading level joins
        // the last "### " heading.
        if (line.rfind("### ", 0) == 0) heading = line.substr(4);
        // Table headers and separator rows have no backtick here and are skipped. A row starting
        // "| `Car_Taxi`" yields the text from position 3 up to the closing backtick.
        if (line.rfind("| `", 0) == 0) {
            const size_t end = line.find('`', 3);
            tables[heading].insert(line.substr(3, end - 3));
        }
    }
    return tables;
}

// Removes a whole leading run of `chars` in any order; the same characters further inside the name
// stay.
std::string StripLeading(std::string_view symbol, std::string_view chars) {
    const size_t start = symbol.find_first_not_of(chars);
    return std::string(start == std::string_view::npos ? std::string_view() : symbol.substr(start));
}

// Being a set, the result merges the variants of a name: "Bus_City" and "*Bus_City" count once.
Names Stripped(const std::vector<std::string>& symbols, std::string_view chars) {
    Names names;
    for (const std::string& symbol : symbols) names.insert(StripLeading(symbol, chars));
    return names;
}

// Each entry is the label list of one theme. The first has no labels and the last combines two.
const std::vector<std::vector<std::string>> kThemes = {
    {}, {"hills"}, {"beach"}, {"zombies"}, {"city", "snow"},
};

// Repeats `RandomProp::controlChars`; a character added there must be added here too, or its
// symbols will not match the README names.
constexpr std::string_view kPropControlChars = "|*-^+~";

}  // namespace

TEST(RuleTexts, SectionNamesMatchTheReadme) {
    const GenerationRules rules = LoadContent("Zorbi/rules.txt");
    // Set equality works both ways: a name the README lacks fails, and so does a README name that
    // no rule mentions.
    EXPECT_EQ(Stripped(rules.GetTerminalSymbols(), "-"), ReadmeTables()["Section names"]);
    EXPECT_EQ(Names({"Level_Easy"}), Stripped(rules.GetAxiomSymbols(), ""));
    EXPECT_NE(rules.TryGetRule("Level"), nullptr);
}

// A line of blanks between rules starts a rule with an empty symbol, which
// would swallow the next header as a production.
TEST(RuleTexts, NoRuleHasAnEmptySymbol) {
    for (const char* text : {"Zorbi/rules.txt", "Zorbi/prop_rules.txt", "Common/VertexFilters/filter_rules.txt"}) {
        EXPECT_EQ(LoadContent(text).TryGetRule(""), nullptr) << text;
    }
}

TEST(RuleTexts, BothLevelAxiomsExpandForEverUnderEveryTheme) {
    const GenerationRules rules = LoadContent("Zorbi/rules.txt");
    const Names sections = ReadmeTables()["Section names"];
    const int32_t easy = rules.GetModeFlags(std::vector<std::string>{"easy"}).requirements;
    // With a zero mask the easy-mode check in the loop would never run, and the test would pass
    // without testing it.
    ASSERT_NE(easy, 0);
    for (const auto& theme : kThemes) {
        const int32_t state = rules.GetLogicState(theme);
        for (const char* axiom : {"Level_Easy", "Level"}) {
            // Five fixed seeds for each theme and axiom keep a failure repeatable; the trace names
            // the seed to run again.
            for (int32_t seed = 0; seed < 5; ++seed) {
                SCOPED_TRACE(std::string(axiom) + " seed " + std::to_string(seed) + " state " +
                             std::to_string(state));
                SeededRandom rng(seed);
                SequenceProducer producer(rules, axiom, rng, state);
                // Starts false for "Level", where an `Easy_` name at any point is therefore a
                // failure.
                bool opening = std::string_view(axiom) == "Level_Easy";
                for (int i = 0; i < 3000; ++i) {
                    int32_t mode = 0;
                    const auto symbol = producer.GetNextSymbol(mode);
                    ASSERT_TRUE(symbol.has_value());
                    const std::string name = StripLeading(*symbol, "-");
                    ASSERT_TRUE(sections.contains(name)) << name;
                    const bool isEasy = name.rfind("Easy_", 0) == 0;
                    // The easy opening comes first and never again; easy mode stays in it.
                    if (!isEasy) opening = false;
                    // `opening` drops at the first name without the `Easy_` prefix and is not
                    // raised again. In a run of easy, other, easy, the third symbol compares true
                    // with false and fails.
                    EXPECT_EQ(isEasy, opening) << "symbol " << i << " " << name;
                    if ((mode & easy) != 0) {
                        EXPECT_TRUE(isEasy) << name;
                    }
                    // Endless rules must not pile up unfinished work, so the stack has to stay
                    // shallow however many symbols were taken.
                    EXPECT_LE(producer.StackDepth(), 4u);
                }
            }
        }
    }
}

TEST(RuleTexts, ThemeSectionsAppearOnlyInTheirTheme) {
    const GenerationRules rules = LoadContent("Zorbi/rules.txt");
    const std::map<std::string, std::string> themeSections = {
        {"hills", "Road_HillUp"}, {"beach", "Road_Boardwalk"}, {"zombies", "Road_Wreck"}, {"city", "Road_Subway"}};
    for (const auto& theme : kThemes) {
        SeededRandom rng(2026);
        SequenceProducer producer(rules, "Level", rng, rules.GetLogicState(theme));
        Names seen;
        // Dereferenced without a check, which relies on "Level" never ending, as the test above
        // requires.
        for (int i = 0; i < 5000; ++i) seen.insert(std::string(*producer.GetNextSymbol()));
        for (const auto& [label, section] : themeSections) {
            const bool themed = std::find(theme.begin(), theme.end(), label) != theme.end();
            // Checks presence and absence together: "Road_Subway" must turn up under the city
            // theme and must not under the others. The 5000 symbols give a rare section room to
            // appear.
            EXPECT_EQ(seen.contains(section), themed) << section << " with " << label;
        }
    }
}

TEST(RuleTexts, PropAxiomsEndAndNameReadmeProps) {
    const GenerationRules rules = LoadContent("Zorbi/prop_rules.txt");
    auto tables = ReadmeTables();
    const Names& props = tables["Prop names"];
    EXPECT_EQ(Stripped(rules.GetTerminalSymbols(), kPropControlChars), props);
    EXPECT_EQ(Stripped(rules.GetAxiomSymbols(), ""), tables["Prop rule axioms"]);

    const Names vehicles = {"Car_Sedan", "Car_Hatchback", "Car_Taxi", "Car_Convertible", "Van_Delivery", "Bus_City"};
    for (const auto& theme : kThemes) {
        const int32_t state = rules.GetLogicState(theme);
        for (const std::string& axiom : rules.GetAxiomSymbols()) {
            for (int32_t seed = 0; seed < 50; ++seed) {
                SeededRandom rng(seed);
                SequenceProducer producer(rules, axiom, rng, state);
                int count = 0;
                while (const auto symbol = producer.GetNextSymbol()) {
                    ASSERT_TRUE(props.contains(StripLeading(*symbol, kPropControlChars))) << *symbol;
                    // The tenth symbol fails, so an expansion may give nine at most. This also
                    // stops a rule that would otherwise loop for ever.
                    ASSERT_LT(++count, 10) << axiom << " does not end";
                }
            }
        }
        SeededRandom rng(1);
        SequenceProducer cars(rules, "DrivingCars", rng, state);
        const auto car = cars.GetNextSymbol();
        const bool zombies = std::find(theme.begin(), theme.end(), "zombies") != theme.end();
        // Under zombies the axiom must yield nothing at all; under the other themes it must yield
        // a first symbol.
        EXPECT_EQ(car.has_value(), !zombies);
        if (car) {
            // Compared without stripping, so a vehicle symbol with a control character in front
            // would fail.
            EXPECT_TRUE(vehicles.contains(std::string(*car))) << *car;
        }
    }
}

TEST(RuleTexts, FilterRulesNameReadmeFilters) {
    const GenerationRules rules = LoadContent("Common/VertexFilters/filter_rules.txt");
    Names filters = ReadmeTables()["Colour filter names"];
    // The rules also produce "Snow", which is added by hand because the comparison below needs
    // equal sets.
    filters.insert("Snow");
    EXPECT_EQ(Stripped(rules.GetTerminalSymbols(), "+"), filters);
    EXPECT_NE(rules.GetLogicState(std::vector<std::string>{"snow"}), 0);

    const std::map<std::string, std::string> firstFilter = {
        {"", ""}, {"hills", ""}, {"beach", "DryGrass"}, {"zombies", "DeadGrass"}, {"city", "Snow"}};
    for (const auto& theme : kThemes) {
        // No seeded generator is passed, so the checks below must hold for whatever chain comes
        // out.
        SequenceProducer producer(rules, "Default", rules.GetLogicState(theme));
        std::vector<std::string> chain;
        while (const auto symbol = producer.GetNextSymbol()) chain.push_back(StripLeading(*symbol, "+"));
        for (const std::string& name : chain) EXPECT_TRUE(filters.contains(name)) << name;
        // Only the first label picks the expectation, so the city and snow theme is looked up
        // under "city".
        const std::string key = theme.empty() ? "" : theme[0];
        if (firstFilter.at(key).empty()) {
            EXPECT_TRUE(chain.empty());
        } else {
            // The expected filter may stand anywhere in the chain, not just at its front.
            EXPECT_NE(std::find(chain.begin(), chain.end(), firstFilter.at(key)), chain.end()) << key;
        }
    }
}
