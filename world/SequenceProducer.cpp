/*
 * Expands an axiom into a stream of symbols, one per call, by walking a stack of productions. A
 * symbol that names a rule is replaced by one of that rule's productions, pushed on top; any other
 * symbol is handed to the caller. Mode bits gather on the way down, and the generator's draws
 * decide the outcome, so their order matters.
 */
#include "world/SequenceProducer.h"

#include <stdexcept>
#include <string>

// `rules` and `rng` are kept by address and must outlive their use here; expansion advances the
// caller's generator.
SequenceProducer::SequenceProducer(const GenerationRules& rules, std::string_view axiom, SeededRandom& rng,
                                   int32_t state)
    : rules_(&rules), rng_(&rng), state_(state) {
    Start(axiom);
}

// `rng_` is initialised from `ownRng_`, so the class must declare `ownRng_` first.
SequenceProducer::SequenceProducer(const GenerationRules& rules, std::string_view axiom, int32_t state)
    : rules_(&rules),
      ownRng_(std::make_unique<SeededRandom>(SeededRandom::Unseeded())),
      rng_(ownRng_.get()),
      state_(state) {
    Start(axiom);
}

// Rules and state are kept. If the axiom is unknown, `Start` throws with the stack already empty,
// and the producer then yields nothing.
void SequenceProducer::Reset(std::string_view axiom, SeededRandom& rng) {
    rng_ = &rng;
    ownRng_.reset();
    contextStack_.clear();
    Start(axiom);
}

void SequenceProducer::Start(std::string_view axiom) {
    const ProductionRule* rule = rules_->TryGetRule(axiom);
    if (rule == nullptr) {
        throw std::invalid_argument("The axiom \"" + std::string(axiom) + "\" is not a rule of the loaded rules");
    }
    Expand(*rule, rule->mode);
}

void SequenceProducer::Expand(const ProductionRule& rule, int32_t mode) {
    // One sample per expansion, taken before the production is chosen.
    const auto draw = static_cast<float>(rng_->NextDouble());
    contextStack_.emplace_back(rule.GetProduction(draw, state_), mode);
}

std::optional<std::string_view> SequenceProducer::GetNextSymbol(int32_t& mode) {
    while (!contextStack_.empty()) {
        bool last = false;
        ProductionContext& top = contextStack_.back();
        const std::string* symbol = top.GetNextSymbol(*rng_, last);
        // Copied now because the pop below may destroy `top`.
        const int32_t contextMode = top.mode;
        if (last) contextStack_.pop_back();  // before expanding: keeps tail recursion flat
        if (symbol == nullptr) continue;
        if (const ProductionRule* rule = rules_->TryGetRule(*symbol)) {
            // Modes add up: a rule with mode 2 inside a context of mode 4 runs with 6.
            Expand(*rule, rule->mode | contextMode);
            continue;
        }
        mode = contextMode;
        return std::string_view(*symbol);
    }
    mode = 0;
    return std::nullopt;
}

std::optional<std::string_view> SequenceProducer::GetNextSymbol() {
    int32_t mode = 0;
    return GetNextSymbol(mode);
}
