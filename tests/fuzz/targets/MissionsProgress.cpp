// The missions progress record: a record that loads saves and loads again to the same bytes.
#include <sstream>

#include "services/GameServicesUser.h"
#include "tests/fuzz/FuzzHarness.h"

namespace {

std::string Saved(const GameServices::User& user) {
    std::ostringstream out(std::ios::binary);
    ProgressWriter writer(out);
    user.Save(writer);
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto in = FuzzHarness::Stream(data, size);
    std::string first;
    try {
        ProgressReader reader(in);
        first = Saved(GameServices::User(reader));
    } catch (const std::runtime_error&) {
        return 0;  // the reader refuses a bad record by throwing
    }
    std::istringstream again(first, std::ios::binary);
    ProgressReader reader(again);
    FuzzHarness::Check(Saved(GameServices::User(reader)) == first, "saved progress loads and saves the same");
    return 0;
}
