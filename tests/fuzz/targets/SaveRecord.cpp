// The profile's save record: a record that loads saves and loads again as the same profile.
#include <sstream>

#include "core/GameData.h"
#include "tests/fuzz/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameData::services.utcNow = [] { return int64_t{638448840000000000}; };
    auto in = FuzzHarness::Stream(data, size);
    GameData loaded;
    bool ok = false;
    try {
        ok = loaded.LoadData(in);
    } catch (const std::exception&) {
        return 0;  // a short or malformed record is refused by throwing
    }
    if (!ok) {
        return 0;
    }
    std::ostringstream out(std::ios::binary);
    loaded.SaveData(out);
    std::istringstream again(out.str(), std::ios::binary);
    GameData reloaded;
    FuzzHarness::Check(reloaded.LoadData(again), "a loaded profile saves as a record that loads");
    FuzzHarness::Check(reloaded == loaded, "a saved profile loads with the same values");
    return 0;
}
