#pragma once

#include <cstdint>

namespace android::os {

/// The platform's "android.os.Build" facts the game asks for.
class Build {
public:
    /// The platform's SDK level ("android.os.Build$VERSION".SDK_INT), read once and kept.
    [[nodiscard]] static std::int32_t GetSdkVersion();

    /// -1 until read.
    static inline std::int32_t sdkVersion = -1;
};

}  // namespace android::os
