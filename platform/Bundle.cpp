/*
 * Implements a key-value store whose methods are picked by name. Put calls turn an argument into a
 * Datum in the map, and get calls look the key up and convert it back, giving a default if the
 * stored type differs. The whole map can also be written to a parcel, and the creator object
 * rebuilds a new bundle from one.
 */
#include "platform/Bundle.h"

#include "platform/ArrayList.h"
#include "platform/Bridge.h"
#include "platform/Parcel.h"

namespace platform {

namespace {

/// The static `CREATOR` of bundles.
class BundleCreator : public Object {
public:
    BundleCreator() : Object("android.os.Bundle$1") {}
    Value Call(Args& args) override {
        if (args.method() != "createFromParcel") return Object::Call(args);
        args.Expect(1);
        auto parcel = args.NonNull<Parcel>(0);
        return ObjectRef(std::make_shared<Bundle>(parcel->Read(Parcel::Kind::Bundle).bundle));
    }
};

// Matches the exact stored type and converts nothing. After putInt of 3, getLong finds no 64-bit
// value and answers its fallback 0; an absent key, passed as null, does the same.
template <class T>
Value Typed(const Datum* d, Value fallback) {
    if (d)
        if (auto* v = std::get_if<T>(d)) return *v;
    return fallback;
}

}  // namespace

// The pointer leads into the map itself, so it must not be kept once its key may have been
// removed. A later put on the same key changes the value behind it.
const Datum* Bundle::Find(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

Value Bundle::Call(Args& args) {
    const std::string& m = args.method();
    if (m == "size") {
        args.Expect(0);
        return static_cast<std::int32_t>(values.size());
    }
    if (m == "isEmpty") {
        args.Expect(0);
        return values.empty();
    }
    if (m == "writeToParcel") {
        args.Expect(2);
        // The second argument is counted but not read.
        args.NonNull<Parcel>(0)->WriteBundle(values);
        return {};
    }
    // Searching from position 0 only matches a prefix, so this branch takes each name starting
    // with "put". One it does not know is refused here and never reaches the base class.
    if (m.rfind("put", 0) == 0) {
        args.Expect(2);
        const std::string key = args.String(0);
        if (m == "putInt") Put(key, args.Int(1));
        else if (m == "putLong") Put(key, args.Long(1));
        else if (m == "putFloat") Put(key, args.Float(1));
        else if (m == "putBoolean") Put(key, args.Bool(1));
        else if (m == "putString") {
            auto s = args.NullableString(1);
            // A null is stored as an empty entry and the key is kept: containsKey then answers
            // true while getString answers null. Null string lists behave alike.
            Put(key, s ? Datum(*s) : Datum(std::monostate{}));
        } else if (m == "putStringArrayList") {
            auto list = args.Obj<ArrayList>(1);
            Put(key, list ? Datum(list->Strings()) : Datum(std::monostate{}));
        } else if (m == "putParcelable" || m == "putBundle") {
            Put(key, args.ObjectAt(1));
        } else {
            ThrowNoSuchMethod(className(), args);
        }
        return {};
    }
    if (m == "containsKey" || m == "remove") {
        args.Expect(1);
        // Shared by both names, though remove ignores it and answers nothing whether or not the
        // key was there.
        const bool had = values.count(args.String(0)) > 0;
        if (m == "remove") {
            values.erase(args.String(0));
            return {};
        }
        return had;
    }
    if (m.rfind("get", 0) == 0) {
        args.Expect(1);
        const Datum* d = Find(args.String(0));
        if (m == "get") {
            if (!d) return {};
            // Only an int is boxed here. Other types go through ToValue.
            if (auto* i = std::get_if<std::int32_t>(d)) return ObjectRef(std::make_shared<Integer>(*i));
            return ToValue(*d);
        }
        if (m == "getInt") return Typed<std::int32_t>(d, std::int32_t{0});
        if (m == "getLong") return Typed<std::int64_t>(d, std::int64_t{0});
        if (m == "getFloat") return Typed<float>(d, 0.0f);
        if (m == "getBoolean") return Typed<bool>(d, false);
        if (m == "getString") return Typed<std::string>(d, {});
        if (m == "getStringArrayList") {
            if (d && std::holds_alternative<std::vector<std::string>>(*d)) return ToValue(*d);
            return {};
        }
        if (m == "getParcelable" || m == "getBundle") {
            if (d)
                if (auto* o = std::get_if<ObjPtr>(d)) return ObjectRef(*o);
            // Both an absent key and an entry that is not an object answer null.
            return {};
        }
    }
    return Object::Call(args);
}

void RegisterBundleClass() {
    ClassInfo info;
    info.construct = [](Args& args) -> ObjPtr {
        if (args.size() == 0) return std::make_shared<Bundle>();
        args.Expect(1);
        auto other = args.NonNull<Bundle>(0);
        // Copies the map, so later puts in one bundle do not show in the other. Objects stored in
        // it are shared pointers, so both bundles refer to the same ones.
        return std::make_shared<Bundle>(other->values);
    };
    info.getStatic = [](const std::string& field) -> Value {
        if (field == "CREATOR") return ObjectRef(std::make_shared<BundleCreator>());
        throw BridgeException(exceptions::kNoSuchField, "android.os.Bundle." + field);
    };
    Bridge::RegisterClass("android.os.Bundle", std::move(info));
}

}  // namespace platform
