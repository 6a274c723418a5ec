#pragma once

#include <cstdint>
#include <string>

#include "platform/Value.h"

namespace android::widget {

/// The platform's short messages ("android.widget.Toast").
class Toast {
public:
    static constexpr std::int32_t LENGTH_SHORT = 0;
    static constexpr std::int32_t LENGTH_LONG = 1;
    static constexpr const char* CLASS_NAME = "android.widget.Toast";

    /// The class reference, made on first use and kept.
    [[nodiscard]] static const platform::ObjectRef& getClass();
    /// Shows `text` for `duration` (`LENGTH_SHORT` or `LENGTH_LONG`) from the platform's UI
    /// thread; returns at once.
    static void showText(const std::string& text, std::int32_t duration);

    static inline platform::ObjectRef clazz;
};

}  // namespace android::widget
