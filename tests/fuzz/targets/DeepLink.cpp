// Deep links: any text is a link or none, and its query is key/value pairs or none.
#include "online/DeepLinks.h"
#include "tests/fuzz/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = FuzzHarness::Text(data, size);
    (void)DeepLinks::Parse(text);
    (void)DeepLinks::GetQueryArguments(text);
    return 0;
}
