#pragma once

#include <map>
#include <string>

#include "platform/Datum.h"
#include "platform/Object.h"

namespace platform {

/// "android.os.Bundle": typed values by key. `get…` of an absent key, or of a key holding
/// another type, answers the type's default (0, false, null), as the platform does; `get`
/// answers the value boxed ("java.lang.Integer" for an int). `writeToParcel` and the static
/// field `CREATOR`'s `createFromParcel` carry a bundle through a parcel.
class Bundle : public Object {
public:
    Bundle() : Object("android.os.Bundle") {}
    explicit Bundle(std::map<std::string, Datum> values) : Object("android.os.Bundle"), values(std::move(values)) {}
    Value Call(Args& args) override;

    /// Platform side: typed reads and writes without the bridge.
    void Put(const std::string& key, Datum value) { values[key] = std::move(value); }
    [[nodiscard]] const Datum* Find(const std::string& key) const;

    std::map<std::string, Datum> values;
};

/// The platform class entry for "android.os.Bundle" (constructor, `CREATOR`).
void RegisterBundleClass();

}  // namespace platform
