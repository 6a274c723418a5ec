// Rule texts: parsed or refused with a rule text error; parsed rules answer their queries.
#include "tests/fuzz/FuzzHarness.h"
#include "world/GenerationRules.h"
#include "world/RuleTextError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto rules = GenerationRules::FromText(FuzzHarness::Text(data, size));
        (void)rules.GetTerminalSymbols();
        (void)rules.GetAxiomSymbols();
        const auto again = GenerationRules::FromText(FuzzHarness::Text(data, size));
        FuzzHarness::Check(again.GetRuleSymbolsSet() == rules.GetRuleSymbolsSet(), "a text parses the same twice");
    } catch (const RuleTextError&) {
    }
    return 0;
}
