#pragma once

#include <string>

#include "platform/Value.h"

namespace android::os {

/// Static calls of the platform's "android.os.Environment".
class Environment {
public:
    /// The class reference, made on first use and kept.
    [[nodiscard]] static const platform::ObjectRef& getClass();
    [[nodiscard]] static std::string getExternalStorageState();
    /// The platform file object of the external storage folder.
    [[nodiscard]] static platform::ObjectRef getExternalStorageDirectory();

    static inline platform::ObjectRef clazz;
};

}  // namespace android::os
