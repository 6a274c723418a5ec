/*
 * Lets the platform call a binder that lives in the game. Calls reach `Invoke` by method name; a
 * transaction has its two parcels wrapped and goes to the virtual `onTransact`, which by default
 * forwards to `token`.
 */
#include "store/android/Binder.h"

#include "platform/Bridge.h"
#include "store/android/Parcel.h"

namespace android::os {

using platform::Bridge;

Binder::Binder() : InterfaceProxy("android.os.IBinder"), token(Bridge::New("android.os.Binder")) {}

bool Binder::onTransact(std::int32_t code, Parcel& data, Parcel& reply, std::int32_t flags) {
    return platform::ToBool(Bridge::Call(token, "transact", {code, data.jo, reply.jo, flags}));
}

platform::ObjectRef Binder::jo() {
    // Only a weak reference is kept: while somebody holds the proxy it is reused, afterwards a new
    // one is made.
    if (auto existing = proxyObject_.lock()) return platform::ObjectRef(existing);
    platform::ObjectRef made = Bridge::NewProxy(shared_from_this());
    proxyObject_ = made.get();
    return made;
}

platform::Value Binder::Invoke(platform::Args& args) {
    if (args.method() == "hashCode") return Bridge::Call(token, "hashCode");
    if (args.method() == "transact") {
        args.Expect(4);
        Parcel data(platform::ToObject(args.at(1)));
        Parcel reply(platform::ToObject(args.at(2)));
        return onTransact(args.Int(0), data, reply, args.Int(3));
    }
    return InterfaceProxy::Invoke(args);
}

}  // namespace android::os
