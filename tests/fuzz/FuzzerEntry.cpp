// libFuzzer's entry point in the fuzz build: every call goes to the target that $ZS_FUZZ_TARGET
// names, looked up once.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "FuzzTargets.h"

namespace {

const FuzzTarget& Chosen() {
    static const FuzzTarget& chosen = [] () -> const FuzzTarget& {
        const char* name = std::getenv("ZS_FUZZ_TARGET");
        for (const auto& target : fuzzTargets) {
            if (name != nullptr && target.name == name) {
                return target;
            }
        }
        std::fprintf(stderr, "set ZS_FUZZ_TARGET to one of:");
        for (const auto& target : fuzzTargets) {
            std::fprintf(stderr, " %.*s", static_cast<int>(target.name.size()), target.name.data());
        }
        std::fprintf(stderr, "\n");
        std::exit(2);
    }();
    return chosen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return Chosen().run(data, size); }
