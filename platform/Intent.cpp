/*
 * Answers the calls made by name on intents and registers the classes through which intents,
 * addresses, files and shared-file addresses are created. Intent::Call matches the method name,
 * checks the argument count, then reads or changes the public fields; unknown names go on to
 * Object::Call. An empty string stands for an unset action, type or package, and the getters turn
 * it into an empty Value. StringExtra and ObjectExtra give C++ code a typed view of the same
 * extras map.
 */
#include "platform/Intent.h"

#include "platform/Bridge.h"
#include "platform/Platform.h"

namespace platform {

namespace {
// Must follow the order of the alternatives in Value: the Intent constructor uses it to tell an
// intent to copy from an action string.
constexpr std::size_t kObjectIndex = 6;  // ObjectRef's place in Value
}  // namespace

// A missing key and an extra of another type both give "", so a caller cannot tell them from a
// stored empty string.
std::string Intent::StringExtra(const std::string& key) const {
    auto it = extras.find(key);
    if (it == extras.end()) return {};
    auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : std::string();
}

ObjPtr Intent::ObjectExtra(const std::string& key) const {
    auto it = extras.find(key);
    if (it == extras.end()) return nullptr;
    auto* o = std::get_if<ObjPtr>(&it->second);
    return o ? *o : nullptr;
}

// The setters return Self, which needs the intent to be owned by a shared_ptr; create intents with
// std::make_shared.
Value Intent::Call(Args& args) {
    const std::string& m = args.method();
    if (m == "setAction") {
        args.Expect(1);
        action = args.String(0);
        return Self();
    }
    if (m == "getAction") {
        args.Expect(0);
        if (action.empty()) return {};
        return action;
    }
    if (m == "addCategory") {
        args.Expect(1);
        categories.insert(args.String(0));
        return Self();
    }
    if (m == "hasCategory") {
        args.Expect(1);
        return categories.count(args.String(0)) > 0;
    }
    if (m == "addFlags" || m == "setFlags") {
        args.Expect(1);
        // With flags at 0x1, addFlags of 0x80000 gives 0x80001, while setFlags starts from 0 and
        // gives 0x80000.
        flags = (m == "addFlags" ? flags : 0) | args.Int(0);
        return Self();
    }
    if (m == "getFlags") {
        args.Expect(0);
        return flags;
    }
    if (m == "setType") {
        args.Expect(1);
        type = args.String(0);
        return Self();
    }
    if (m == "getType") {
        args.Expect(0);
        if (type.empty()) return {};
        return type;
    }
    if (m == "setPackage") {
        args.Expect(1);
        // A null package clears the target, after which getPackage answers an empty Value again.
        auto p = args.NullableString(0);
        package = p ? *p : std::string();
        return Self();
    }
    if (m == "getPackage") {
        args.Expect(0);
        if (package.empty()) return {};
        return package;
    }
    if (m == "setData") {
        args.Expect(1);
        data = args.Obj<Uri>(0);
        return Self();
    }
    if (m == "getData" || m == "getDataString") {
        args.Expect(0);
        if (!data) return {};
        if (m == "getDataString") return data->text;
        return ObjectRef(data);
    }
    if (m == "putExtra") {
        args.Expect(2);
        // Replaces an earlier extra under the same key, even one of another type.
        extras[args.String(0)] = ToDatum(args.at(1));
        return Self();
    }
    if (m == "hasExtra" || m == "removeExtra") {
        args.Expect(1);
        if (m == "removeExtra") {
            extras.erase(args.String(0));
            return {};
        }
        return extras.count(args.String(0)) > 0;
    }
    if (m == "getStringExtra") {
        args.Expect(1);
        auto it = extras.find(args.String(0));
        // Unlike StringExtra, this keeps a missing or differently typed extra (empty Value) apart
        // from a stored empty string.
        if (it == extras.end() || !std::holds_alternative<std::string>(it->second)) return {};
        return std::get<std::string>(it->second);
    }
    if (m == "getIntExtra" || m == "getFloatExtra" || m == "getBooleanExtra" || m == "getLongExtra") {
        args.Expect(2);
        auto it = extras.find(args.String(0));
        const Value fallback = args.at(1);
        // The fallback's type, not the method name, decides which stored type is accepted. With a
        // string under the key and an int fallback of 3, the answer is 3; a stored int would be
        // returned instead.
        if (it == extras.end() || it->second.index() != ToDatum(fallback).index()) return fallback;
        return ToValue(it->second);
    }
    if (m == "getParcelableExtra") {
        args.Expect(1);
        auto o = ObjectExtra(args.String(0));
        if (!o) return {};
        return ObjectRef(o);
    }
    return Object::Call(args);
}

// Every getIntentSender call refers to the same sender object; no new one is made.
Value PendingIntent::Call(Args& args) {
    if (args.method() == "getIntentSender") {
        args.Expect(0);
        return ObjectRef(sender_);
    }
    return Object::Call(args);
}

void RegisterIntentClasses() {
    ClassInfo intent;
    intent.construct = [](Args& args) -> ObjPtr {
        auto made = std::make_shared<Intent>();
        if (args.size() == 0) return made;
        args.Expect(1);
        // One argument has two meanings: an object is an intent to copy, anything else is read as
        // the action string.
        if (args.Is(0, kObjectIndex)) {
            auto other = args.NonNull<Intent>(0);
            made->action = other->action;
            made->categories = other->categories;
            made->flags = other->flags;
            made->type = other->type;
            // The copy shares the Uri with the source, whereas its categories and extras are
            // containers of its own: adding an extra to one intent does not show in the other.
            made->data = other->data;
            made->package = other->package;
            made->extras = other->extras;
            return made;
        }
        made->action = args.String(0);
        return made;
    };
    intent.callStatic = [](Args& args) -> Value {
        if (args.method() != "createChooser") ThrowNoSuchMethod("android.content.Intent", args);
        args.Expect(2);
        auto target = args.NonNull<Intent>(0);
        auto chooser = std::make_shared<Intent>();
        chooser->action = intents::kActionChooser;
        // The explicit ObjPtr makes the extra hold the type ObjectExtra looks for. The target is
        // wrapped, not copied, so later changes to it show through the chooser.
        chooser->extras[intents::kExtraIntent] = ObjPtr(target);
        // A null title leaves the extra out instead of storing an empty one.
        if (auto title = args.NullableString(1)) chooser->extras[intents::kExtraTitle] = *title;
        return ObjectRef(chooser);
    };
    Bridge::RegisterClass("android.content.Intent", std::move(intent));

    ClassInfo uri;
    uri.callStatic = [](Args& args) -> Value {
        if (args.method() != "parse") ThrowNoSuchMethod("android.net.Uri", args);
        args.Expect(1);
        return ObjectRef(std::make_shared<Uri>(args.String(0)));
    };
    Bridge::RegisterClass("android.net.Uri", std::move(uri));

    ClassInfo file;
    file.construct = [](Args& args) -> ObjPtr {
        args.Expect(1);
        return std::make_shared<File>(args.String(0));
    };
    Bridge::RegisterClass("java.io.File", std::move(file));

    // Content addresses for files the game shares: only for the game's own authority, so that
    // another caller cannot hand the desktop a file under a name it does not own.
    ClassInfo provider;
    provider.callStatic = [](Args& args) -> Value {
        if (args.method() != "getUriForFile") ThrowNoSuchMethod("android.support.v4.content.FileProvider", args);
        // Three arguments are required, but the first is not read; only the authority and the file
        // matter here.
        args.Expect(3);
        const std::string authority = args.String(1);
        auto f = args.NonNull<File>(2);
        // For the package name com.example.game the only accepted authority is
        // com.example.game.provider.
        if (authority != Platform::Current().options().packageName + ".provider")
            throw BridgeException(exceptions::kIllegalArgument, "no file provider for the authority " + authority);
        auto made = std::make_shared<Uri>("content://" + authority + "/share/" +
                                          std::filesystem::path(f->path).filename().string());
        made->filePath = f->path;
        return ObjectRef(made);
    };
    Bridge::RegisterClass("android.support.v4.content.FileProvider", std::move(provider));
}

}  // namespace platform
