/*
 * Turns the text of a stochastic grammar into rules that are looked up by symbol, and answers
 * questions about them. FromText and Parse both run ReadRules on a fresh object, so a malformed
 * text leaves no half-read rules behind. ReadRules splits lines into headers, conditions, weights
 * and elements, gives labels their bits through CreateLabel, then fills index_ and finally calls
 * RefuseEndlessRules, which needs that index. The queries work on rules_ and index_, while the
 * flag queries only look labels up in the maps that parsing filled.
 */
#include "world/GenerationRules.h"

#include "world/RuleTextError.h"
#include "world/RuleTextReader.h"

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

using Tokens = std::span<const std::string_view>;

// Numbers parse the same in every locale: from_chars reads the C notation
// whatever the process locale says about decimal separators.
bool ParseWeight(std::string_view text, float& weight) {
    const char* end = text.data() + text.size();
    // The fixed format stops at an exponent, so "1e2" leaves ptr before end and is refused.
    // from_chars accepts "nan", which is why isfinite is checked as well.
    const auto [ptr, ec] = std::from_chars(text.data(), end, weight, std::chars_format::fixed);
    return ec == std::errc() && ptr == end && std::isfinite(weight);
}

bool ParseInt(std::string_view text, int32_t& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    // Requiring ptr == end refuses trailing characters such as the ".5" of "1.5"; a number too
    // large for 32 bits comes back as an error in ec.
    return ec == std::errc() && ptr == end;
}

// element: name | name ':' n | name ':' a '-' b
SymbolRange ParseElement(std::string_view token, int line, const std::string& symbol) {
    // Searching from position 1 makes "::4" the symbol ":" with count 4, while ":x" has no count
    // at all. An empty token also finds no colon and becomes an empty symbol taken once.
    const size_t colon = token.find(':', 1);  // a leading ':' is part of the name
    if (colon == std::string_view::npos) return SymbolRange{1, 1, std::string(token)};
    SymbolRange element;
    element.symbol = std::string(token.substr(0, colon));
    // The first dash after the colon splits the range, so "B:-3" has an empty lower number and
    // fails as a non-integer, while "B:2--1" reads as 2 and -1 and is caught by the range check.
    const size_t dash = token.find('-', colon);
    bool ok;
    if (dash == std::string_view::npos) {
        ok = ParseInt(token.substr(colon + 1), element.min);
        // A single count is a range of one value: "B:3" becomes 3 to 3.
        element.max = element.min;
    } else {
        ok = ParseInt(token.substr(colon + 1, dash - colon - 1), element.min) &&
             ParseInt(token.substr(dash + 1), element.max);
    }
    if (!ok) {
        throw RuleTextError(line, symbol, "repeat count in \"" + std::string(token) + "\" is not an integer");
    }
    // An upper bound one below the lower one means the lower one; further below, the draw
    // cannot be made.
    if (element.min < 0 || element.max < 0 || element.max < element.min - 1) {
        throw RuleTextError(line, symbol,
                            "repeat range in \"" + std::string(token) + "\" is negative or runs backwards");
    }
    return element;
}

// Needs a non-empty line, which the caller ensures by ending the rule on an empty one first. Only
// a '#' in the first column or right after one leading tab counts; after two blanks it is an
// ordinary symbol.
bool IsCommentInRule(std::string_view line) {
    return line[0] == '#' || (line.size() > 1 && line[0] == '\t' && line[1] == '#');
}

}  // namespace

GenerationRules GenerationRules::FromText(std::string_view text) {
    GenerationRules rules;
    rules.ReadRules(text);
    // The hash covers the raw text, comments and line ends included, so two texts with equal rules
    // can still have different hashes.
    rules.hash_ = GetHashFromText(text);
    return rules;
}

std::string GenerationRules::GetHashFromText(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 of a rule text failed");
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // Each byte gives its high four bits first, so 0xD4 is written as "d4" and the 16 bytes of
        // an MD5 become 32 digits.
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0x0F]);
    }
    return out;
}

// Reads into a temporary and moves it over this object only after ReadRules has succeeded. The
// label maps are replaced too, so bits are numbered afresh and flags or rule pointers obtained
// earlier no longer belong to these rules.
void GenerationRules::Parse(std::string_view text) {
    GenerationRules parsed;
    parsed.ReadRules(text);
    // Taken only after ReadRules has returned; moving it earlier would lose the old hash when the
    // text is malformed.
    parsed.hash_ = std::move(hash_);
    *this = std::move(parsed);
}

// rules := { skipped-line | rule }
// rule  := header { production-line | comment } ( empty-line | end )
void GenerationRules::ReadRules(std::string_view text) {
    RuleTextReader reader(text);
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> firstLine;
    std::vector<int> headerLines;
    std::string_view line;
    while (reader.Next(line)) {
        // Between rules only a '#' in the first column is a comment. A line with a tab before the
        // '#' is read as a header here, unlike inside a rule.
        if (line.empty() || line[0] == '#') continue;

        // header := symbol [ mode-set ]
        const int headerLine = reader.LineNumber();
        const std::vector<std::string_view> header = RuleTextReader::Split(RuleTextReader::Trim(line));
        ProductionRule rule;
        rule.symbol = std::string(header[0]);
        // Refusing duplicates here keeps symbols unique, so each entry of index_ names exactly one
        // rule. Otherwise the emplace below would silently keep the first rule and hide the
        // second.
        if (const auto it = firstLine.find(rule.symbol); it != firstLine.end()) {
            throw RuleTextError(headerLine, rule.symbol,
                                "the symbol is already defined at line " + std::to_string(it->second));
        }
        firstLine.emplace(rule.symbol, headerLine);
        // Runs parallel to rules_: entry i is the header line of rules_[i], which
        // RefuseEndlessRules relies on for its message.
        headerLines.push_back(headerLine);
        if (header.size() > 1) rule.mode = ParseModeSetFlags(header, 1, headerLine, rule.symbol);

        // production-line := [ '%' weight | condition ] { element }
        std::vector<float> weights;
        while (reader.Next(line)) {
            // The empty line is consumed here and closes the rule, so the next line that is
            // neither empty nor a comment is a header.
            if (line.empty()) break;
            if (IsCommentInRule(line)) continue;
            const int lineNumber = reader.LineNumber();
            const std::vector<std::string_view> tokens = RuleTextReader::Split(RuleTextReader::Trim(line));
            if (tokens[0].empty()) {
                throw RuleTextError(lineNumber, rule.symbol, "the production line holds only white space");
            }
            size_t first = 0;
            float weight = 1.0f;
            // A weight token is not an element, so "%0.5" alone on a line gives an empty
            // production with weight 0.5. Lines without a weight count as 1.
            if (tokens[0][0] == '%') {
                if (!ParseWeight(tokens[0].substr(1), weight)) {
                    throw RuleTextError(lineNumber, rule.symbol,
                                        "weight \"" + std::string(tokens[0]) + "\" is not a number");
                }
                first = 1;
            } else if (tokens[0][0] == '(') {
                // Equal sizes mean every production so far had a condition. This keeps
                // conditions[i] matched to productions[i], with the unconditional productions
                // after them as fallbacks: four conditions and six productions leave the last two
                // as fallbacks.
                if (rule.conditions.size() != rule.productions.size()) {
                    throw RuleTextError(lineNumber, rule.symbol,
                                        "a conditional production may not follow a plain or weighted one");
                }
                ConditionFlags condition;
                // The return value is the index of the first element token; for "(c !d ) Z" it is
                // 3, so the loop below starts at Z.
                first = ParseLogic(tokens, condition, lineNumber, rule.symbol);
                rule.conditions.push_back(condition);
            }
            ProductionRule::Production production;
            production.reserve(tokens.size() - first);
            for (size_t i = first; i < tokens.size(); ++i) {
                production.push_back(ParseElement(tokens[i], lineNumber, rule.symbol));
            }
            rule.productions.push_back(std::move(production));
            weights.push_back(weight);
        }

        // Weights are kept only for an unconditional rule, where probabilities runs parallel to
        // productions. Weights 2.5, 1 and 0.5 give a total of 4.
        if (!rule.IsConditional()) {
            for (const float w : weights) rule.probabilityTotal += w;
            rule.probabilities = std::move(weights);
        }
        rules_.push_back(std::move(rule));
    }
    index_.reserve(rules_.size());
    // The index stores positions, not pointers, so it stays correct when the object and its vector
    // are moved. It is filled once all rules are in, because a production may name a rule defined
    // further down.
    for (size_t i = 0; i < rules_.size(); ++i) index_.emplace(rules_[i].symbol, i);
    RefuseEndlessRules(headerLines);
}

// A rule "emits" when some production can reach a terminal after passing only elements that
// can end without emitting; it "ends" when some production can be passed whole that way. Both
// are least fixed points over the rules; every production is taken as choosable (weights and
// conditions only make this more generous), and a conditional rule without a fallback can
// also choose the empty production.
void GenerationRules::RefuseEndlessRules(const std::vector<int>& headerLines) const {
    // Both flags start at false and only ever turn true, so the loop below must stop after a
    // finite number of rounds, even with rules that refer to each other.
    std::vector<char> emits(rules_.size(), 0), ends(rules_.size(), 0);
    const auto ruleOf = [&](const SymbolRange& element) -> std::optional<size_t> {
        const auto it = index_.find(element.symbol);
        return it == index_.end() ? std::nullopt : std::optional<size_t>(it->second);
    };
    const auto canBeSkipped = [](const SymbolRange& e) { return e.min == 0; };
    // Takes the larger bound because "X:2-1" still means two repeats, while "X:0-2" can be skipped
    // and can also repeat.
    const auto canRepeat = [](const SymbolRange& e) { return std::max(e.min, e.max) >= 1; };
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t r = 0; r < rules_.size(); ++r) {
            const ProductionRule& rule = rules_[r];
            bool ruleEmits = emits[r], ruleEnds = ends[r];
            // With no productions, or with a condition on every one, nothing may be chosen, and
            // the expansion ends there.
            if (rule.productions.empty() || (rule.IsConditional() && rule.conditions.size() == rule.productions.size())) {
                ruleEnds = true;
            }
            for (const auto& production : rule.productions) {
                bool passedAll = true;
                for (const SymbolRange& element : production) {
                    const auto sub = ruleOf(element);
                    // Tested before the element can stop the walk, because an element that cannot
                    // be passed may still emit. In "X A" the terminal X sets ruleEmits and then
                    // blocks the way, so A is not looked at.
                    if (canRepeat(element) && (!sub || emits[*sub])) {
                        ruleEmits = true;
                    }
                    // A terminal that must appear cannot be passed without emitting, nor can a
                    // rule not yet known to end. A later round tries again once more rules are
                    // marked.
                    if (!canBeSkipped(element) && !(sub && ends[*sub])) {
                        passedAll = false;
                        break;
                    }
                }
                // An empty production never enters the element loop, so passedAll stays true and
                // the rule ends.
                ruleEnds = ruleEnds || passedAll;
            }
            if (ruleEmits != static_cast<bool>(emits[r]) || ruleEnds != static_cast<bool>(ends[r])) {
                emits[r] = ruleEmits;
                ends[r] = ruleEnds;
                changed = true;
            }
        }
    }
    for (size_t r = 0; r < rules_.size(); ++r) {
        // For a rule A with productions "A" and "E A" and an empty rule E, E is marked as ending
        // and can be passed, but A still waits on itself. Neither flag is ever set for A, so it is
        // refused.
        if (!emits[r] && !ends[r]) {
            throw RuleTextError(headerLines[r], rules_[r].symbol,
                                "the rule can never produce a symbol nor come to an end: its expansion would "
                                "never return");
        }
    }
}

// condition := '(' label { label } ')' , labels written '!label' are excluded;
// the ')' ends the last label or stands alone.
size_t GenerationRules::ParseLogic(Tokens tokens, ConditionFlags& condition, int line,
                                   const std::string& symbol) {
    if (tokens[0] == "(") {
        throw RuleTextError(line, symbol, "a condition may not begin with a \"(\" standing alone");
    }
    condition = ConditionFlags{};
    for (size_t i = 0; i < tokens.size(); ++i) {
        std::string_view label = tokens[i];
        if (i == 0) label.remove_prefix(1);
        const bool excluded = !label.empty() && label.front() == '!';
        if (excluded) label.remove_prefix(1);
        const bool closing = !label.empty() && label.back() == ')';
        if (closing) label.remove_suffix(1);
        if (!label.empty()) {
            // Excluded labels are numbered as well, so "(!a b)" as the first condition gives a bit
            // 1 and b bit 2.
            const int32_t bit = CreateLogicState(label);
            (excluded ? condition.exclusions : condition.requirements) |= bit;
        }
        if (closing) return i + 1;
    }
    throw RuleTextError(line, symbol, "the condition is not closed with \")\"");
}

// mode-set := '[' label { label } ']' , the brackets joined to the labels or standing alone
int32_t GenerationRules::ParseModeSetFlags(Tokens tokens, size_t start, int line, const std::string& symbol) {
    int32_t mode = 0;
    for (size_t i = start; i < tokens.size(); ++i) {
        std::string_view label = tokens[i];
        if (i == start) {
            if (label.size() <= 1) continue;  // the '[' standing alone
            label.remove_prefix(1);
        }
        const bool closing = !label.empty() && label.back() == ']';
        if (closing) label.remove_suffix(1);
        if (!label.empty()) mode |= CreateModeFlag(label);
        if (closing) return mode;
    }
    throw RuleTextError(line, symbol, "the mode set is not closed with \"]\"");
}

const ProductionRule* GenerationRules::TryGetRule(std::string_view symbol) const {
    const auto it = index_.find(symbol);
    return it == index_.end() ? nullptr : &rules_[it->second];
}

// A known label keeps its bit and uses up no number. The shift is done on an unsigned 1 because
// the 32nd label needs the top bit, which becomes INT32_MIN when cast; the 33rd has n = 32, and 32
// & 31 = 0 gives bit 1 again.
int32_t GenerationRules::CreateLabel(LabelMap& labels, std::string_view label) {
    if (const auto it = labels.find(label); it != labels.end()) return it->second;
    const auto n = static_cast<uint32_t>(labels.size());
    const auto bit = static_cast<int32_t>(1u << (n & 31u));
    labels.emplace(std::string(label), bit);
    return bit;
}

int32_t GenerationRules::CreateLogicState(std::string_view label) {
    return CreateLabel(states_, label);
}

int32_t GenerationRules::CreateModeFlag(std::string_view label) {
    return CreateLabel(modes_, label);
}

int32_t GenerationRules::GetLogicState(std::span<const std::string> names) const {
    int32_t state = 0;
    for (const std::string& name : names) {
        // Uses find, not CreateLogicState, so asking about an unknown name does not use up a bit.
        if (const auto it = states_.find(name); it != states_.end()) state |= it->second;
    }
    return state;
}

ConditionFlags GenerationRules::GetModeFlags(std::span<const std::string> names) const {
    ConditionFlags flags;
    for (const std::string& name : names) {
        std::string_view label = name;
        const bool excluded = !label.empty() && label.front() == '!';
        if (excluded) label.remove_prefix(1);
        // Comes after the '!' is removed, so a lone "!" is ignored just like an empty name.
        if (label.empty()) continue;
        if (const auto it = modes_.find(label); it != modes_.end()) {
            (excluded ? flags.exclusions : flags.requirements) |= it->second;
        }
    }
    return flags;
}

std::vector<std::string> GenerationRules::GetTerminalSymbols() const {
    std::vector<std::string> terminals;
    // These views point into the symbol strings in rules_, which do not change while this method
    // runs.
    std::unordered_set<std::string_view> seen;
    for (const ProductionRule& rule : rules_) {
        for (const auto& production : rule.productions) {
            for (const SymbolRange& element : production) {
                // The index test comes first, so only symbols without a rule enter seen. A
                // terminal counts even if its range allows zero repeats.
                if (!index_.contains(element.symbol) && seen.insert(element.symbol).second) {
                    terminals.push_back(element.symbol);
                }
            }
        }
    }
    return terminals;
}

std::unordered_set<std::string> GenerationRules::GetTerminalSymbolsSet() const {
    const std::vector<std::string> terminals = GetTerminalSymbols();
    return {terminals.begin(), terminals.end()};
}

// Collects all element symbols first, then keeps the rules not among them. A rule that names
// itself counts as mentioned, so a text whose only rule is "A" producing "X A" has no axiom.
std::vector<std::string> GenerationRules::GetAxiomSymbols() const {
    std::unordered_set<std::string_view> mentioned;
    for (const ProductionRule& rule : rules_) {
        for (const auto& production : rule.productions) {
            for (const SymbolRange& element : production) mentioned.insert(element.symbol);
        }
    }
    std::vector<std::string> axioms;
    for (const ProductionRule& rule : rules_) {
        if (!mentioned.contains(rule.symbol)) axioms.push_back(rule.symbol);
    }
    return axioms;
}

std::unordered_set<std::string> GenerationRules::GetAxiomSymbolsSet() const {
    const std::vector<std::string> axioms = GetAxiomSymbols();
    return {axioms.begin(), axioms.end()};
}

std::unordered_set<std::string> GenerationRules::GetRuleSymbolsSet() const {
    std::unordered_set<std::string> symbols;
    for (const ProductionRule& rule : rules_) symbols.insert(rule.symbol);
    return symbols;
}

bool GenerationRules::RuleIsDeterministic(std::string_view symbol) const {
    std::vector<std::string_view> path;
    return IsDeterministic(symbol, path);
}

// Walks depth first, with path holding the rules between the start and the current symbol. For
// "Loop" producing "A Loop", the inner Loop is found on the path and the recursion stops.
bool GenerationRules::IsDeterministic(std::string_view symbol, std::vector<std::string_view>& path) const {
    const ProductionRule* rule = TryGetRule(symbol);
    if (rule == nullptr) return true;
    // Two unweighted lines also count as a choice, since each has weight 1 and probabilities holds
    // two entries. A conditional rule has none and passes this test.
    if (rule->probabilities.size() > 1) return false;
    if (std::find(path.begin(), path.end(), symbol) != path.end()) return true;
    path.push_back(symbol);
    for (const auto& production : rule->productions) {
        for (const SymbolRange& element : production) {
            // Returning without pop_back leaves the path too long, but a false result goes
            // straight up through every caller, so the path is not used again.
            if (!IsDeterministic(element.symbol, path)) return false;
        }
    }
    // Removing the symbol keeps path to the current chain only, so a rule used twice side by side
    // is walked again rather than taken for recursion.
    path.pop_back();
    return true;
}
