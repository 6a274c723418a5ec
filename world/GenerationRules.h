#pragma once

#include "world/ConditionFlags.h"
#include "world/ProductionRule.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

/// One parsed rule text of the street's stochastic grammar: the section
/// rules, the prop rules or the colour-filter rules. Immutable after parsing
/// except that label maps grow when a new label is created. See README.md for
/// the text format.
///
/// State labels (from conditions) and mode labels (from header mode sets) are
/// numbered separately in order of first appearance; label n gets the bit
/// 1 << (n & 31), so a 33rd label shares the first label's bit.
class GenerationRules {
public:
    /// Parses a rule text and records its MD5 as the hash.
    /// Throws RuleTextError (line and rule named) on a malformed text.
    [[nodiscard]] static GenerationRules FromText(std::string_view text);

    /// MD5 of the text's UTF-8 bytes as 32 lowercase hexadecimal digits.
    [[nodiscard]] static std::string GetHashFromText(std::string_view text);

    /// Loads and parses the rule text resource at `path` (null when there is none), preferring
    /// an old version kept in the rules cache ("/Rules" under the resource root) whose MD5 is
    /// `hash`; a hash neither current nor cached leaves the current text in use. The result's
    /// hash is the MD5 of the text used. Throws RuleTextError on a malformed text.
    [[nodiscard]] static std::unique_ptr<GenerationRules> FromResource(std::string_view path, std::string_view hash);
    /// The text of the rule text resource at `path` and its MD5; false when there is none.
    [[nodiscard]] static bool GetContentsAndHashOfFile(std::string_view path, std::string& text, std::string& hash);
    /// The folder of old rule texts beside a rule text: "Zorbi/rules" -> "Zorbi/Rules".
    [[nodiscard]] static std::string OldRulesFolderFor(std::string_view path);
    /// The old rule text whose MD5 is `hash` from the rules cache (built on first use from every
    /// text resource of `cacheFolder`, the first text of a hash winning); false when not held.
    [[nodiscard]] static bool GetContentsOfCachedRules(std::string& text, const std::string& hash,
                                                       std::string_view cacheFolder);

    /// Reads a rule text into this object, replacing what it held (the hash
    /// is left as it was). Throws RuleTextError and then leaves this object
    /// unchanged: no partly read rules are ever kept.
    void Parse(std::string_view text);

    /// The rule of a symbol, or null when the symbol is not a rule symbol.
    /// The pointer stays valid as long as these rules live and are not moved.
    [[nodiscard]] const ProductionRule* TryGetRule(std::string_view symbol) const;

    /// The MD5 of the text these rules were read from (empty after Parse alone).
    [[nodiscard]] const std::string& Hash() const { return hash_; }

    /// The bit of a state label, numbering the label next when it is new.
    int32_t CreateLogicState(std::string_view label);
    /// The bit of a mode label, numbering the label next when it is new.
    int32_t CreateModeFlag(std::string_view label);

    /// Union of the state bits of the names that are state labels; other
    /// names add nothing. Never creates labels.
    [[nodiscard]] int32_t GetLogicState(std::span<const std::string> names) const;

    /// Mode bits of the plain names as requirements and of the names written
    /// with a leading '!' as exclusions; unknown and empty names add nothing.
    [[nodiscard]] ConditionFlags GetModeFlags(std::span<const std::string> names) const;

    /// Every element symbol that is not a rule symbol, in order of first
    /// appearance in the text (the section or prop templates the rules name).
    [[nodiscard]] std::vector<std::string> GetTerminalSymbols() const;
    [[nodiscard]] std::unordered_set<std::string> GetTerminalSymbolsSet() const;

    /// The rule symbols that no production mentions, in text order.
    [[nodiscard]] std::vector<std::string> GetAxiomSymbols() const;
    [[nodiscard]] std::unordered_set<std::string> GetAxiomSymbolsSet() const;

    /// Every rule symbol.
    [[nodiscard]] std::unordered_set<std::string> GetRuleSymbolsSet() const;

    /// True for a non-rule symbol; false for a rule with more than one weight;
    /// otherwise true when every element below it is deterministic. Conditions
    /// and repeat ranges are not choices. A rule met again on its own path
    /// (recursion) counts as deterministic there.
    [[nodiscard]] bool RuleIsDeterministic(std::string_view symbol) const;

private:
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using LabelMap = std::unordered_map<std::string, int32_t, StringHash, std::equal_to<>>;

    static int32_t CreateLabel(LabelMap& labels, std::string_view label);

    void ReadRules(std::string_view text);
    /// Reads the condition at the start of a production line; returns how
    /// many tokens it took.
    size_t ParseLogic(std::span<const std::string_view> tokens, ConditionFlags& condition, int line,
                      const std::string& symbol);
    /// Reads a header's mode set from token `start`; returns its bits.
    int32_t ParseModeSetFlags(std::span<const std::string_view> tokens, size_t start, int line,
                              const std::string& symbol);
    bool IsDeterministic(std::string_view symbol, std::vector<std::string_view>& path) const;
    /// Throws RuleTextError for the first rule (in text order) whose expansion can neither
    /// emit a terminal symbol nor come to an end ("Level" producing only "Level"): asking its
    /// producer for a symbol would never return. `headerLines` gives each rule's line.
    void RefuseEndlessRules(const std::vector<int>& headerLines) const;

    std::vector<ProductionRule> rules_;  // in text order
    std::unordered_map<std::string, size_t, StringHash, std::equal_to<>> index_;
    LabelMap states_;
    LabelMap modes_;
    std::string hash_;
};
