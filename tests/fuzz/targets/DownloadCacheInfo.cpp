// Download-cache metadata: any text gives an entry whose JSON reads back as itself.
#include "online/DownloadCacheFileInfo.h"
#include "tests/fuzz/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DownloadCacheFileInfo info;
    info.FromJson(FuzzHarness::Text(data, size));
    (void)info.HasExpired(BriskoHttp::MinDate);
    (void)info.CanSatisfyRange(0, 103);
    const std::string json = info.ToJson();
    DownloadCacheFileInfo back;
    back.FromJson(json);
    FuzzHarness::Check(back.ToJson() == json, "metadata written as JSON reads back the same");
    return 0;
}
