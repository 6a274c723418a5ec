#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Value.h"

namespace android::os {

class Parcel;

/// Mirror of "android.os.Bundle".
class Bundle {
public:
    /// A new empty platform bundle.
    Bundle();
    explicit Bundle(platform::ObjectRef jo) : jo(std::move(jo)) {}

    platform::ObjectRef jo;

    [[nodiscard]] bool containsKey(const std::string& key);
    /// Stores the texts, in order, as a platform "java.util.ArrayList".
    void putStringArrayList(const std::string& key, const std::vector<std::string>& value);
    /// The value under the key, a null reference when absent.
    [[nodiscard]] platform::ObjectRef get(const std::string& key);
    [[nodiscard]] platform::ObjectRef getParcelable(const std::string& key);
    [[nodiscard]] std::int32_t getInt(const std::string& key);
    [[nodiscard]] float getFloat(const std::string& key);
    [[nodiscard]] std::string getString(const std::string& key);
    /// The list's texts in order; fails for a key that holds no list.
    [[nodiscard]] std::vector<std::string> getStringArrayList(const std::string& key);
    void writeToParcel(Parcel& parcel, std::int32_t flags);
    /// A bundle read from the parcel through the platform's "CREATOR".
    [[nodiscard]] static Bundle createFromParcel(Parcel& source);
    /// "RESPONSE_CODE" as an int; 0 when absent, null, or when the lookup fails. Never throws.
    [[nodiscard]] std::int32_t getResponseCode();
};

}  // namespace android::os
