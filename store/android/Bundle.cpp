/*
 * Forwards bundle operations by name to the platform object in `jo` and converts arguments and
 * results on the way. Lists of texts cross as a platform `ArrayList`, one bridge call per element.
 * Bridge failures pass through to the caller, except in `getResponseCode`, which turns them into
 * 0.
 */
#include "store/android/Bundle.h"

#include "platform/Bridge.h"
#include "store/android/Parcel.h"

namespace android::os {

using platform::Bridge;
using platform::ToObject;

Bundle::Bundle() : jo(Bridge::New("android.os.Bundle")) {}

bool Bundle::containsKey(const std::string& key) { return platform::ToBool(Bridge::Call(jo, "containsKey", {key})); }

void Bundle::putStringArrayList(const std::string& key, const std::vector<std::string>& value) {
    // The number is the initial capacity, not the length: for three texts the list still starts
    // empty and needs three `add` calls.
    platform::ObjectRef list = Bridge::New("java.util.ArrayList", {static_cast<std::int32_t>(value.size())});
    for (const auto& text : value) Bridge::Call(list, "add", {text});
    Bridge::Call(jo, "putStringArrayList", {key, list});
}

platform::ObjectRef Bundle::get(const std::string& key) { return ToObject(Bridge::Call(jo, "get", {key})); }
platform::ObjectRef Bundle::getParcelable(const std::string& key) { return ToObject(Bridge::Call(jo, "getParcelable", {key})); }
std::int32_t Bundle::getInt(const std::string& key) { return platform::ToInt(Bridge::Call(jo, "getInt", {key})); }
float Bundle::getFloat(const std::string& key) { return platform::ToFloat(Bridge::Call(jo, "getFloat", {key})); }
std::string Bundle::getString(const std::string& key) { return platform::ToString(Bridge::Call(jo, "getString", {key})); }

std::vector<std::string> Bundle::getStringArrayList(const std::string& key) {
    platform::ObjectRef list = ToObject(Bridge::Call(jo, "getStringArrayList", {key}));
    // A missing list is a failure of the caller's, as the platform's null list would be.
    const std::int32_t size = platform::ToInt(Bridge::Call(list, "size"));
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(size));
    for (std::int32_t i = 0; i < size; ++i) out.push_back(platform::ToString(Bridge::Call(list, "get", {i})));
    return out;
}

void Bundle::writeToParcel(Parcel& parcel, std::int32_t flags) { Bridge::Call(jo, "writeToParcel", {parcel.jo, flags}); }

Bundle Bundle::createFromParcel(Parcel& source) {
    // `CREATOR` is the static factory object that parcelable platform classes carry; it builds the
    // new bundle from the parcel's content.
    platform::ObjectRef creator = ToObject(Bridge::GetStatic("android.os.Bundle", "CREATOR"));
    return Bundle(ToObject(Bridge::Call(creator, "createFromParcel", {source.jo})));
}

std::int32_t Bundle::getResponseCode() {
    try {
        // Fetched as an object, not with `getInt`, so any boxed number will do: `intValue` works
        // on a `Long` as well as on an `Integer`.
        platform::ObjectRef boxed = get("RESPONSE_CODE");
        if (!boxed) return 0;
        return platform::ToInt(Bridge::Call(boxed, "intValue"));
    } catch (const platform::BridgeException&) {
        // Reached, for example, when the stored value has no `intValue`. The caller cannot tell
        // this 0 from a stored 0.
        return 0;
    }
}

}  // namespace android::os
