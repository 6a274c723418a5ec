/*
 * Wraps the platform's parcels, which carry the arguments and results of binder calls. Values have
 * no names, so they must be read in the order they were written. Destroying the mirror does not
 * recycle the parcel; whoever obtained it calls `recycle`.
 */
#include "store/android/Parcel.h"

#include "platform/Bridge.h"
#include "store/android/Binder.h"

namespace android::os {

using platform::Bridge;

Parcel Parcel::obtain() {
    if (!clazz) clazz = Bridge::FindClass("android.os.Parcel");
    return Parcel(platform::ToObject(Bridge::Call(clazz, "obtain")));
}

void Parcel::recycle() { Bridge::Call(jo, "recycle"); }
void Parcel::writeInterfaceToken(const std::string& interfaceName) { Bridge::Call(jo, "writeInterfaceToken", {interfaceName}); }
void Parcel::writeInt(std::int32_t val) { Bridge::Call(jo, "writeInt", {val}); }
void Parcel::writeLong(std::int64_t val) { Bridge::Call(jo, "writeLong", {val}); }

void Parcel::writeString(const std::optional<std::string>& val) {
    // An empty `Value` is the platform's null, which keeps a missing string distinct from an empty
    // one.
    Bridge::Call(jo, "writeString", {val ? platform::Value{*val} : platform::Value{}});
}

void Parcel::writeStrongBinder(const platform::ObjectRef& val) { Bridge::Call(jo, "writeStrongBinder", {val}); }
// `val` must be owned by a `shared_ptr`, because `jo()` uses `shared_from_this` when it has to
// make the proxy.
void Parcel::writeStrongBinder(Binder& val) { Bridge::Call(jo, "writeStrongBinder", {val.jo()}); }
void Parcel::readException() { Bridge::Call(jo, "readException"); }
std::int32_t Parcel::readInt() { return platform::ToInt(Bridge::Call(jo, "readInt")); }

std::optional<std::string> Parcel::readString() {
    const platform::Value v = Bridge::Call(jo, "readString");
    // Tested before the conversion so that null comes back as none and not as some text.
    if (platform::IsNull(v)) return std::nullopt;
    return platform::ToString(v);
}

void Parcel::enforceInterface(const std::string& interfaceName) { Bridge::Call(jo, "enforceInterface", {interfaceName}); }

}  // namespace android::os
