#pragma once

#include "world/GenerationRules.h"
#include "world/ProductionContext.h"
#include "world/SeededRandom.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

/// Expands an axiom of a rule text into a stream of terminal symbols (section
/// templates, prop templates, vehicles or filters), drawing every choice from
/// a seeded generator in a fixed order that is part of the replay format:
/// - every rule symbol expanded, the axiom included, costs one double draw
///   (rounded to a float) before its production is chosen, also when the rule
///   is conditional or has a single production;
/// - every element costs one ranged draw when first reached, which moves the
///   generator only for a true range (B:0-2, not B or B:3).
/// Draws are taken lazily, symbol by symbol, so they interleave with the
/// caller's own draws from the same generator.
///
/// A context is popped before its last symbol is expanded, so a rule ending in
/// itself expands for ever at constant stack depth.
///
/// Traps: the rules and a caller's generator are held by reference and must
/// outlive the producer; returned symbols are views into the rules.
class SequenceProducer {
public:
    /// Starts expanding `axiom` with the caller's generator (taking the
    /// axiom's draw at once). Throws std::invalid_argument, without drawing,
    /// when the axiom is not a rule symbol of these rules: an axiom a
    /// replay or a template names wrongly is refused rather than expanding
    /// into nothing. Check with GenerationRules::TryGetRule first where a
    /// missing rule is normal (the filter rules' "Default").
    SequenceProducer(const GenerationRules& rules, std::string_view axiom, SeededRandom& rng, int32_t state);

    /// The same with a generator of its own seeded from the tick count, for
    /// choices a replay does not rebuild (rule props, colour filters).
    SequenceProducer(const GenerationRules& rules, std::string_view axiom, int32_t state);

    /// Not copyable: two copies would share one generator's sequence.
    SequenceProducer(const SequenceProducer&) = delete;
    SequenceProducer& operator=(const SequenceProducer&) = delete;
    SequenceProducer(SequenceProducer&&) = default;
    SequenceProducer& operator=(SequenceProducer&&) = default;

    /// Empties the stack and starts expanding `axiom` again with `rng`, which
    /// replaces the generator in use. Throws as the constructor does.
    void Reset(std::string_view axiom, SeededRandom& rng);

    /// The next terminal symbol and the mode bits it carries (the union of
    /// the modes of every rule on its path), or none with mode 0 once the
    /// expansion has ended. Throws std::invalid_argument when a repeat range
    /// ends two or more below its start.
    [[nodiscard]] std::optional<std::string_view> GetNextSymbol(int32_t& mode);
    /// The same without the mode.
    [[nodiscard]] std::optional<std::string_view> GetNextSymbol();

    /// Open contexts; endless right recursion keeps this at one or two.
    [[nodiscard]] size_t StackDepth() const { return contextStack_.size(); }

private:
    void Start(std::string_view axiom);
    void Expand(const ProductionRule& rule, int32_t mode);

    const GenerationRules* rules_;
    std::unique_ptr<SeededRandom> ownRng_;  // only without a caller's generator
    SeededRandom* rng_;
    int32_t state_;
    std::vector<ProductionContext> contextStack_;
};
