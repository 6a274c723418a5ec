// Store receipts in BER: read or refused with a format error.
#include "store/IAP.h"
#include "tests/fuzz/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    try {
        const auto receipt = IAP::ParseReceipt(bytes, 0, static_cast<uint32_t>(bytes.size()));
        for (const auto& entry : receipt.in_app) {
            (void)entry.ToJson();
        }
    } catch (const IAP::FormatError&) {
    }
    return 0;
}
