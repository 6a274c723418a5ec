// Replay files as they arrive from the network: header, authentication code, then the body. A
// file that loads saves as a file that loads again.
#include "replay/SkaterReplay.h"
#include "tests/fuzz/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzHarness::UseRealContent();
    SkaterReplay headerOnly;
    (void)headerOnly.LoadDataFromMemory(FuzzHarness::Bytes(data, size), true);
    SkaterReplay replay;
    if (!replay.LoadDataFromMemory(FuzzHarness::Bytes(data, size), false)) {
        return 0;
    }
    const auto saved = replay.SaveDataToMemory();
    FuzzHarness::Check(saved.has_value(), "a loaded replay saves");
    SkaterReplay again;
    FuzzHarness::Check(again.LoadDataFromMemory(*saved, false), "a saved replay loads");
    FuzzHarness::Check(again.SaveDataToMemory().has_value(), "and saves again");
    return 0;
}
