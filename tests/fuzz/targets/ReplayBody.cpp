// Replay bodies, behind a good header, footer and authentication code: the input is the body
// as the recorder wrote it before compression, so the body reader sees every mutation.
#include <vector>

#include "replay/BriskoCompression.h"
#include "replay/SkaterReplay.h"
#include "tests/fuzz/FuzzHarness.h"

namespace {

/// A replay file around `body`, with the header and footer of an empty recording.
std::vector<uint8_t> FileAround(std::span<const uint8_t> body) {
    static const std::vector<uint8_t> shell = [] {
        SkaterReplay empty;
        const auto bytes = empty.SaveDataToMemory();
        FuzzHarness::Check(bytes.has_value(), "an empty replay saves");
        return *bytes;
    }();
    const size_t header = static_cast<size_t>(SkaterReplay::GetHeaderLength());
    const auto footerAt = shell.end() - BaseReplay::FOOTER_LENGTH - BaseReplay::MAC_LENGTH;
    std::vector<uint8_t> file(shell.begin(), shell.begin() + static_cast<std::ptrdiff_t>(header));
    const auto compressed = BriskoCompression::Compress(body);
    FuzzHarness::Check(compressed.has_value(), "a body compresses");
    file.insert(file.end(), compressed->begin(), compressed->end());
    file.insert(file.end(), footerAt, footerAt + BaseReplay::FOOTER_LENGTH);
    const auto code = BaseReplay::ComputeAuthenticationCode(file);
    file.insert(file.end(), code.begin(), code.end());
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzHarness::UseRealContent();
    const auto file = FileAround(FuzzHarness::Bytes(data, size));
    SkaterReplay replay;
    if (!replay.LoadDataFromMemory(file, false)) {
        return 0;
    }
    const auto saved = replay.SaveDataToMemory();
    FuzzHarness::Check(saved.has_value(), "a loaded replay saves");
    SkaterReplay again;
    FuzzHarness::Check(again.LoadDataFromMemory(*saved, false), "a saved replay loads");
    return 0;
}
