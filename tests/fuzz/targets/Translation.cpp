// Translation tables and the placeholders of their texts.
#include "online/Translation.h"
#include "tests/fuzz/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = FuzzHarness::Text(data, size);
    // Table values are formatted with two arguments; the raw text is then formatted with one, even
    // when it is no table.
    if (const auto table = Translation::ParseTable(text)) {
        for (const auto& [key, value] : *table) {
            (void)Translation::FormatText(value, {"a", "b"});
        }
    }
    (void)Translation::FormatText(text, {"x"});
    return 0;
}
