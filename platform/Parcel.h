#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Datum.h"
#include "platform/Object.h"

namespace platform {

/// "android.os.Parcel": a typed sequence written in order and read back in the same order.
/// Each entry remembers its kind, so reading the wrong kind, or past the end, raises
/// BadParcelableException instead of handing over garbage. A recycled parcel refuses use.
///
/// Methods: static `obtain`; `recycle`; `writeInterfaceToken`/`enforceInterface`; `writeInt`,
/// `writeLong`, `writeString` (null allowed), `writeStringList`, `writeStrongBinder` and their
/// `read…`/`createStringArrayList`; `writeNoException`, `writeException` and `readException`
/// (which raises the written failure in the reader); `dataPosition`, `setDataPosition`,
/// `dataAvail`.
class Parcel : public Object {
public:
    enum class Kind { Token, Int, Long, String, StringList, Binder, Exception, Bundle };
    struct Entry {
        Kind kind;
        Datum value;
        /// Bundle entries: the bundle's typed values.
        std::map<std::string, Datum> bundle;
    };

    Parcel() : Object("android.os.Parcel") {}
    Value Call(Args& args) override;

    /// Platform side (services): the same operations without the bridge.
    void Write(Kind kind, Datum value);
    void WriteBundle(std::map<std::string, Datum> values);
    [[nodiscard]] const Entry& Read(Kind kind);
    /// Checks the interface token against `descriptor` (SecurityException when it differs).
    void EnforceInterface(const std::string& descriptor);
    void WriteNoException() { Write(Kind::Exception, std::monostate{}); }
    /// Replaces what was written with the failure `message` of `exceptionClass`.
    void WriteException(const std::string& exceptionClass, const std::string& message);
    /// Raises the failure the writer put here, if any.
    void ReadException();

    [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }

private:
    void CheckUsable() const;
    std::vector<Entry> entries_;
    std::size_t position_ = 0;
    bool recycled_ = false;
};

/// The platform class entry for "android.os.Parcel".
void RegisterParcelClass();

}  // namespace platform
