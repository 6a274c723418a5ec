/*
 * Forwards a transaction to the wrapped platform binder. The parcels' own platform objects are
 * passed, so the reply is filled in place.
 */
#include "store/android/IBinder.h"

#include "platform/Bridge.h"
#include "store/android/Parcel.h"

namespace android::os {

bool IBinder::transact(std::int32_t code, Parcel& data, Parcel& reply, std::int32_t flags) {
    return platform::ToBool(platform::Bridge::Call(jo, "transact", {code, data.jo, reply.jo, flags}));
}

}  // namespace android::os
