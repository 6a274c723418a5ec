#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Value.h"

namespace android::os {

class Binder;

/// Mirror of "android.os.Parcel". Obtain one from the platform's pool and `recycle` it.
class Parcel {
public:
    explicit Parcel(platform::ObjectRef jo) : jo(std::move(jo)) {}

    platform::ObjectRef jo;

    [[nodiscard]] static Parcel obtain();
    void recycle();
    void writeInterfaceToken(const std::string& interfaceName);
    void writeInt(std::int32_t val);
    void writeLong(std::int64_t val);
    /// None writes a null string.
    void writeString(const std::optional<std::string>& val);
    /// A platform binder object, or a binder of the game.
    void writeStrongBinder(const platform::ObjectRef& val);
    void writeStrongBinder(Binder& val);
    /// Raises the remote side's failure, if the reply carries one, as a `platform::BridgeException`.
    void readException();
    [[nodiscard]] std::int32_t readInt();
    /// None for a null string.
    [[nodiscard]] std::optional<std::string> readString();
    void enforceInterface(const std::string& interfaceName);

    /// The class reference of "android.os.Parcel", made on first use and kept.
    static inline platform::ObjectRef clazz;
};

}  // namespace android::os
