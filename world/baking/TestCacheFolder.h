#pragma once

// Header-only, for tests on the shipped content.

#include "online/OnlineEnvironment.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace baking::testing {

/// Points the app's cache folder, where the shipped bake configurations keep their ".vfm" files,
/// at a folder of this test process, removed when the process ends: a test never writes into the
/// player's cache nor reads what an earlier run left there. Call it before the shipped content
/// is loaded; later calls do nothing.
inline void UseTestCacheFolder() {
    static const struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("zs-test-cache-" + std::to_string(::getpid()));
        Folder() {
            std::filesystem::remove_all(path);
            OnlineEnvironment::Get().cacheDir = path;
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
}

} // namespace baking::testing
