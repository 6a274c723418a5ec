// Street generation cost of the grammar alone: expanding the authored "Level"
// axiom for 10 km of street, with the builder's seed draw after each section.
#include "world/SequenceProducer.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Assumed average section length; the authored sections run 20 to 40 m and
// most of them are 20 m.
constexpr int kSectionLengthMetres = 20;
constexpr int kStreetMetres = 10000;
constexpr int kSections = kStreetMetres / kSectionLengthMetres;

std::string SectionRulesText() {
    std::ifstream in(ZS_CONTENT_DIR "/Zorbi/rules.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_ExpandLevel10km(benchmark::State& state) {
    const GenerationRules rules = GenerationRules::FromText(SectionRulesText());
    const int32_t themeState = rules.GetLogicState(std::vector<std::string>{"hills"});
    int32_t seed = 1;
    for (auto _ : state) {
        SeededRandom rng(seed++);
        SequenceProducer sequence(rules, "Level", rng, themeState);
        for (int i = 0; i < kSections; ++i) {
            int32_t mode = 0;
            benchmark::DoNotOptimize(sequence.GetNextSymbol(mode));
            benchmark::DoNotOptimize(rng.Next());  // the section's own seed
        }
    }
    // items_per_second counts sections; divide by 1000 for sections per ms.
    state.SetItemsProcessed(state.iterations() * kSections);
}
BENCHMARK(BM_ExpandLevel10km);

void BM_ParseSectionRules(benchmark::State& state) {
    const std::string text = SectionRulesText();
    for (auto _ : state) benchmark::DoNotOptimize(GenerationRules::FromText(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseSectionRules);

}  // namespace
