// Replays fuzz corpora through one target once, without the fuzzer: `fuzz_corpus <target>
// <files or folders...>` feeds every file named, and every file below every folder named, in
// name order. The tests run it with the project's ordinary compiler and sanitizers.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "FuzzTargets.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const auto target = argc > 1 ? std::find_if(fuzzTargets.begin(), fuzzTargets.end(),
                                                 [&](const FuzzTarget& t) { return t.name == argv[1]; })
                                 : fuzzTargets.end();
    if (target == fuzzTargets.end()) {
        std::fprintf(stderr, "usage: fuzz_corpus <target> <files or folders...>; the targets:");
        for (const auto& t : fuzzTargets) {
            std::fprintf(stderr, " %.*s", static_cast<int>(t.name.size()), t.name.data());
        }
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::vector<fs::path> files;
    for (int i = 2; i < argc; ++i) {
        const fs::path place = argv[i];
        if (fs::is_directory(place)) {
            for (const auto& entry : fs::recursive_directory_iterator(place)) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
        } else if (fs::is_regular_file(place)) {
            files.push_back(place);
        } else {
            std::fprintf(stderr, "no corpus at %s\n", place.c_str());
            return 2;
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        (void)target->run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%s: replayed %zu inputs\n", argv[1], files.size());
    return files.empty() ? 2 : 0;
}
