#pragma once

#include <cstdint>
#include <memory>

#include "platform/InterfaceProxy.h"

namespace android::os {

class Parcel;

/// A binder that lives in the game: a proxy of "android.os.IBinder" the platform calls by name
/// (`transact`, `hashCode`). Subclasses serve incoming transactions in `onTransact`. Make it with
/// `std::make_shared`.
class Binder : public platform::InterfaceProxy, public std::enable_shared_from_this<Binder> {
public:
    Binder();

    /// A platform "android.os.Binder" made at creation: the default handling and the hash.
    platform::ObjectRef token;

    /// Serves one transaction; this class hands it to `token` (the platform's default).
    virtual bool onTransact(std::int32_t code, Parcel& data, Parcel& reply, std::int32_t flags);

    /// The platform object standing for this binder (for `Parcel::writeStrongBinder`).
    [[nodiscard]] platform::ObjectRef jo();

    platform::Value Invoke(platform::Args& args) override;

private:
    std::weak_ptr<platform::Object> proxyObject_;
};

}  // namespace android::os
