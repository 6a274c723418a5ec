/*
 * Keeps a parcel as a vector of kind-tagged entries with one read cursor, and offers it to bridge
 * callers by method name. Call turns arguments into a Datum and hands it to Write, or takes an
 * entry from Read and converts it back. Writes append and leave the cursor alone, so a freshly
 * filled parcel can be read without rewinding. Recycling is final, since nothing sets recycled_
 * back to false.
 */
#include "platform/Parcel.h"

#include "platform/ArrayList.h"
#include "platform/Bridge.h"

namespace platform {

namespace {

const char* KindName(Parcel::Kind kind) {
    switch (kind) {
        case Parcel::Kind::Token: return "interface token";
        case Parcel::Kind::Int: return "int";
        case Parcel::Kind::Long: return "long";
        case Parcel::Kind::String: return "string";
        case Parcel::Kind::StringList: return "string list";
        case Parcel::Kind::Binder: return "binder";
        case Parcel::Kind::Exception: return "exception header";
        case Parcel::Kind::Bundle: return "bundle";
    }
    return "?";
}

}  // namespace

void Parcel::CheckUsable() const {
    if (recycled_) throw BridgeException(exceptions::kIllegalState, "the parcel was recycled");
}

void Parcel::Write(Kind kind, Datum value) {
    CheckUsable();
    entries_.push_back({kind, std::move(value), {}});
}

void Parcel::WriteBundle(std::map<std::string, Datum> values) {
    CheckUsable();
    entries_.push_back({Kind::Bundle, std::monostate{}, std::move(values)});
}

// Checks the kind before moving the cursor, so a refused read leaves position_ where it was and
// the entry can still be read with the right kind. The returned reference points into entries_:
// take what you need from it before the next write, which may reallocate the vector.
const Parcel::Entry& Parcel::Read(Kind kind) {
    CheckUsable();
    if (position_ >= entries_.size())
        throw BridgeException(exceptions::kBadParcelable,
                              std::string("reading a ") + KindName(kind) + " past the end of the parcel");
    const Entry& e = entries_[position_];
    if (e.kind != kind)
        throw BridgeException(exceptions::kBadParcelable, std::string("expected a ") + KindName(kind) +
                                                              " at position " + std::to_string(position_) +
                                                              ", found a " + KindName(e.kind));
    ++position_;
    return e;
}

void Parcel::EnforceInterface(const std::string& descriptor) {
    const Entry& e = Read(Kind::Token);
    if (std::get<std::string>(e.value) != descriptor)
        throw BridgeException(exceptions::kSecurity, "binder invocation to an incorrect interface");
}

void Parcel::WriteException(const std::string& exceptionClass, const std::string& message) {
    CheckUsable();
    // Values already written must not come before the failure, and the cursor returns to 0 so that
    // the next read meets the exception header.
    entries_.clear();
    position_ = 0;
    Write(Kind::Exception, std::vector<std::string>{exceptionClass, message});
}

void Parcel::ReadException() {
    const Entry& e = Read(Kind::Exception);
    // WriteNoException stores monostate under the same kind, so get_if yields null and nothing is
    // raised. A failure is a vector with the class at 0 and the message at 1.
    if (auto* failure = std::get_if<std::vector<std::string>>(&e.value))
        throw BridgeException((*failure)[0], (*failure)[1]);
}

Value Parcel::Call(Args& args) {
    const std::string& m = args.method();
    if (m == "recycle") {
        args.Expect(0);
        CheckUsable();
        entries_.clear();
        recycled_ = true;
        return {};
    }
    if (m == "writeInterfaceToken") {
        args.Expect(1);
        Write(Kind::Token, args.String(0));
        return {};
    }
    if (m == "enforceInterface") {
        args.Expect(1);
        EnforceInterface(args.String(0));
        return {};
    }
    if (m == "writeInt") {
        args.Expect(1);
        Write(Kind::Int, args.Int(0));
        return {};
    }
    if (m == "writeLong") {
        args.Expect(1);
        Write(Kind::Long, args.Long(0));
        return {};
    }
    if (m == "writeString") {
        args.Expect(1);
        auto s = args.NullableString(0);
        // Null becomes monostate under the String kind, so it takes up an entry of its own and
        // stays distinct from an empty string.
        Write(Kind::String, s ? Datum(*s) : Datum(std::monostate{}));
        return {};
    }
    if (m == "writeStringList") {
        args.Expect(1);
        auto list = args.Obj<ArrayList>(0);
        Write(Kind::StringList, list ? Datum(list->Strings()) : Datum(std::monostate{}));
        return {};
    }
    if (m == "writeStrongBinder") {
        args.Expect(1);
        Write(Kind::Binder, args.ObjectAt(0));
        return {};
    }
    if (m == "writeNoException") {
        args.Expect(0);
        WriteNoException();
        return {};
    }
    if (m == "readException") {
        args.Expect(0);
        ReadException();
        return {};
    }
    if (m == "readInt") {
        args.Expect(0);
        // The kind check does not look inside the Datum: C++ code that calls Write with Kind::Int
        // must pass a std::int32_t, or std::get throws std::bad_variant_access here instead of a
        // BridgeException.
        return std::get<std::int32_t>(Read(Kind::Int).value);
    }
    if (m == "readLong") {
        args.Expect(0);
        return std::get<std::int64_t>(Read(Kind::Long).value);
    }
    if (m == "readString" || m == "createStringArrayList" || m == "readStrongBinder") {
        args.Expect(0);
        const Kind kind = m == "readString" ? Kind::String : m == "readStrongBinder" ? Kind::Binder : Kind::StringList;
        return ToValue(Read(kind).value);
    }
    if (m == "dataPosition") {
        args.Expect(0);
        return static_cast<std::int32_t>(position_);
    }
    if (m == "dataAvail") {
        args.Expect(0);
        // The cursor may stand beyond the end and the subtraction is unsigned: with 2 entries and
        // position 5, the min gives 2 - 2 = 0 instead of wrapping around.
        return static_cast<std::int32_t>(entries_.size() - std::min(position_, entries_.size()));
    }
    if (m == "setDataPosition") {
        args.Expect(1);
        const auto p = args.Int(0);
        if (p < 0) throw BridgeException(exceptions::kIllegalArgument, "negative data position");
        // Positions count entries, not bytes. One past the end is accepted here and is refused by
        // Read if nothing has been written there by then.
        position_ = static_cast<std::size_t>(p);
        return {};
    }
    return Object::Call(args);
}

void RegisterParcelClass() {
    ClassInfo info;
    info.callStatic = [](Args& args) -> Value {
        if (args.method() != "obtain") ThrowNoSuchMethod("android.os.Parcel", args);
        args.Expect(0);
        return ObjectRef(std::make_shared<Parcel>());
    };
    Bridge::RegisterClass("android.os.Parcel", std::move(info));
}

}  // namespace platform
