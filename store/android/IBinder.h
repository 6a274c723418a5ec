#pragma once

#include <cstdint>

#include "platform/Value.h"

namespace android::os {

class Parcel;

/// Mirror of a platform binder ("android.os.IBinder").
class IBinder {
public:
    static constexpr std::int32_t FIRST_CALL_TRANSACTION = 1;
    static constexpr std::int32_t LAST_CALL_TRANSACTION = 0xFFFFFF;
    static constexpr std::int32_t INTERFACE_TRANSACTION = 0x5F4E5446;
    static constexpr std::int32_t FLAG_ONEWAY = 1;

    explicit IBinder(platform::ObjectRef jo) : jo(std::move(jo)) {}

    platform::ObjectRef jo;

    /// The platform binder's `transact` with the two parcels' platform objects.
    bool transact(std::int32_t code, Parcel& data, Parcel& reply, std::int32_t flags);
};

}  // namespace android::os
