// Signed texts and the remote configuration behind them. The first byte chooses: 0 takes the
// rest as a signed text as it came (the signature's header), anything else signs the rest with
// the test key first, so the configuration's reader sees what a good signature lets through.
#include "online/BriskoKey.h"
#include "online/CloudConfig.h"
#include "online/OnlineEnvironment.h"
#include "online/tests/SignedTextTestSupport.h"
#include "tests/fuzz/FuzzHarness.h"

#include <filesystem>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool keyed = [] {
        std::ifstream in(std::string(ZS_FIXTURES_DIR) + "/online/sign-test.pub", std::ios::binary);
        std::stringstream pem;
        pem << in.rdbuf();
        return BriskoKey::SetPublicKey(pem.str());
    }();
    FuzzHarness::Check(keyed, "the test key loads");
    // The configuration keeps its download cache in a folder of this process's own.
    static const bool cached = [] {
        OnlineEnvironment::Get().cacheDir =
            std::filesystem::temp_directory_path() / ("zs-fuzz-config-" + std::to_string(::getpid()));
        return true;
    }();
    (void)cached;
    if (size == 0) {
        return 0;
    }
    const std::string rest = FuzzHarness::Text(data + 1, size - 1);
    const std::string text = data[0] == 0 ? rest : online_testing::SignWithTestKey(rest);
    const auto body = BriskoKey::GetVerifiedString(text);
    // A body that itself begins with a "//sig-" line is more header, not body.
    const bool plainBody = rest.rfind("//sig-", 0) != 0;
    FuzzHarness::Check(data[0] == 0 || !plainBody || body == rest, "a text signed with the key verifies as its body");
    const CloudConfig config(text);
    (void)config.BuildReplayFetchUri(std::string("user"), "replay");
    (void)config.BuildReplaySubmitUri(std::string("user"), 1234, std::vector<uint8_t>(16, 7));
    return 0;
}
