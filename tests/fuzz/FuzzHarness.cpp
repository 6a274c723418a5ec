/*
 * Points the engine and the cipher key at one content folder, and turns a broken property into an
 * abort.
 */
#include "tests/fuzz/FuzzHarness.h"

#include <cstdio>
#include <cstdlib>

#include "core/CryptoKeySetting.h"
#include "engine/resources/Resources.h"

void FuzzHarness::UseRealContent() {
    // The static's initialiser runs on the first call alone, so targets can call this for each
    // input.
    static const bool ready = [] {
        engine::Resources::SetRoot(ZS_CONTENT_DIR);
        CryptoKeySetting::SetContentFolder(ZS_CONTENT_DIR);
        return true;
    }();
    (void)ready;
}

void FuzzHarness::Check(bool holds, std::string_view what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
        std::abort();
    }
}
