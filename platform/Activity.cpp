/*
 * Answers the calls a game makes on its Android activity, and on a few static platform classes,
 * with desktop equivalents. A call reaches Activity::Call as a method name with arguments, and the
 * matching branch replies directly, hands out a small helper object or forwards to the Platform;
 * unmatched names go on to Object::Call. Runnables, intent senders and service connection
 * callbacks are posted to the platform thread instead of running inside the call. One mutex guards
 * the launch intent, the cached helper objects and the list of bindings. RegisterActivityClasses
 * supplies the static side, including the player class through which the game first gets hold of
 * the activity.
 */
#include "platform/Activity.h"

#include <algorithm>
#include <set>

#include "engine/application/Application.h"
#include "engine/core/MessageQueue.h"
#include "platform/ArrayList.h"
#include "platform/Binder.h"
#include "platform/Bridge.h"
#include "platform/Intent.h"
#include "platform/Platform.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Has no methods of its own: queryIntentServices puts one in its list to make the list non-empty,
// so only its presence carries information.
class ResolveInfo : public Object {
public:
    ResolveInfo() : Object("android.content.pm.ResolveInfo") {}
};

// Keeps a reference to the Platform, which must therefore outlive every PackageManager handed to
// the game.
class PackageManager : public Object {
public:
    explicit PackageManager(Platform& platform) : Object("android.content.pm.PackageManager"), platform_(platform) {}
    Value Call(Args& args) override {
        const std::string& m = args.method();
        if (m == "hasSystemFeature") {
            args.Expect(1);
            // A desktop: a pointer standing in for touch, a landscape screen, no television.
            static const std::set<std::string> features = {"android.hardware.faketouch",
                                                           "android.hardware.screen.landscape"};
            // Exact name match against the two entries above, so "android.software.leanback" gives
            // false.
            return features.count(args.String(0)) > 0;
        }
        if (m == "queryIntentServices") {
            args.Expect(2);
            auto intent = args.NonNull<Intent>(0);
            (void)args.Int(1);
            auto list = std::make_shared<ArrayList>();
            // The list holds one entry at most, however many services might match: it tells
            // whether a service exists, not how many. The flags read above have no influence on
            // the answer.
            if (platform_.HasService(intent->action, intent->package))
                list->items.push_back(ObjPtr(std::make_shared<ResolveInfo>()));
            return ObjectRef(list);
        }
        return Object::Call(args);
    }

private:
    Platform& platform_;
};

// Names the service in connection callbacks. BindService passes the intent's action as the class
// name, so getClassName returns that action after a bind.
class ComponentName : public Object {
public:
    ComponentName(std::string package, std::string name)
        : Object("android.content.ComponentName"), package_(std::move(package)), name_(std::move(name)) {}
    Value Call(Args& args) override {
        // The argument count is part of the condition, so a call with extra arguments falls
        // through to Object::Call.
        if (args.method() == "getPackageName" && args.size() == 0) return package_;
        if (args.method() == "getClassName" && args.size() == 0) return name_;
        return Object::Call(args);
    }

private:
    std::string package_, name_;
};

// Holds no state, which is why getSystemService can create a new one for each request.
class UiModeManager : public Object {
public:
    UiModeManager() : Object("android.app.UiModeManager") {}
    Value Call(Args& args) override {
        if (args.method() != "getCurrentModeType") return Object::Call(args);
        args.Expect(0);
        return context::kUiModeTypeNormal;
    }
};

// Reports that there is no vibrator, yet still records a vibrate call, so the request can be
// looked up in the Vibration log. The log belongs to the Platform and must outlive this object.
class VibratorObject : public Object {
public:
    explicit VibratorObject(Vibration& vibration) : Object("android.os.Vibrator"), vibration_(vibration) {}
    Value Call(Args& args) override {
        if (args.method() == "hasVibrator" && args.size() == 0) return false;
        if (args.method() == "cancel" && args.size() == 0) return {};
        if (args.method() != "vibrate") return Object::Call(args);
        args.Expect(1);
        vibration_.Record({Vibration::Entry::Kind::Vibrate, args.Long(0)});
        return {};
    }

private:
    Vibration& vibration_;
};

// Shares the Vibration log with VibratorObject; the entry's kind tells the two sources apart, and
// the value here is the feedback constant instead of a duration.
class View : public Object {
public:
    explicit View(Vibration& vibration) : Object("android.view.View"), vibration_(vibration) {}
    Value Call(Args& args) override {
        if (args.method() != "performHapticFeedback") return Object::Call(args);
        args.Expect(1);
        vibration_.Record({Vibration::Entry::Kind::Haptic, args.Int(0)});
        return true;
    }

private:
    Vibration& vibration_;
};

/// The locale of the desktop session, from the locale variables the engine reads.
class Locale : public Object {
public:
    Locale() : Object("java.util.Locale") {}
    Value Call(Args& args) override {
        const std::string& m = args.method();
        if (m == "getLanguage" && args.size() == 0) return engine::Application::systemLanguage();
        if (m == "getCountry" && args.size() == 0) return engine::Application::systemCountry();
        if (m == "toString" && args.size() == 0) {
            const std::string country = engine::Application::systemCountry();
            // Language "en" with country "US" gives "en_US"; with an empty country it gives just
            // "en", without a trailing underscore.
            return engine::Application::systemLanguage() + (country.empty() ? "" : "_" + country);
        }
        return Object::Call(args);
    }
};

// Creates the folder with any missing parents and returns the path, so calls can be nested in an
// expression. A folder that already exists is no error. The error_code overload keeps
// std::filesystem from throwing its own exception, so a failure reaches the game as a
// java.io.IOException.
fs::path Ensure(fs::path folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw BridgeException("java.io.IOException", "cannot create " + folder.string() + ": " + error.message());
    return folder;
}

}  // namespace

Activity::Activity(Platform& platform, std::shared_ptr<Intent> launchIntent)
    : Object("android.app.Activity"), platform_(platform), launchIntent_(std::move(launchIntent)) {}

// Returns a shared pointer copied under the lock, so the caller's intent stays alive even if
// SetLaunchIntent replaces it straight afterwards.
std::shared_ptr<Intent> Activity::launchIntent() const {
    std::lock_guard lock(mutex_);
    return launchIntent_;
}

void Activity::SetLaunchIntent(std::shared_ptr<Intent> intent) {
    std::lock_guard lock(mutex_);
    launchIntent_ = std::move(intent);
}

// Counts bindings, not distinct connections: one connection bound twice counts as 2.
std::size_t Activity::boundCount() const {
    std::lock_guard lock(mutex_);
    return bindings_.size();
}

// The last return serves getExternalCacheDir, the only other name Call passes in. The folder is
// ensured on every call, so one deleted while the game runs is made again.
std::string Activity::Folder(const std::string& method) {
    if (method == "getFilesDir") return Ensure(engine::Application::persistentDataPath() / "files").string();
    if (method == "getCacheDir") return Ensure(engine::Application::temporaryCachePath() / "app").string();
    return Ensure(engine::Application::temporaryCachePath() / "external").string();
}

// Each branch takes the mutex only if it needs it. Locking around the whole method would deadlock,
// because launchIntent, BindService and UnbindService lock the same non-recursive mutex
// themselves.
Value Activity::Call(Args& args) {
    const std::string& m = args.method();
    if (m == "getIntent") {
        args.Expect(0);
        return ObjectRef(launchIntent());
    }
    if (m == "getPackageName") {
        args.Expect(0);
        return platform_.options().packageName;
    }
    if (m == "getPackageManager") {
        args.Expect(0);
        std::lock_guard lock(mutex_);
        // Created on first use and then kept, so repeated calls return the same object. The check
        // and the assignment share one lock, so two threads can't each create one.
        if (!packageManager_) packageManager_ = std::make_shared<PackageManager>(platform_);
        return ObjectRef(packageManager_);
    }
    if (m == "getFilesDir" || m == "getCacheDir" || m == "getExternalCacheDir") {
        args.Expect(0);
        return ObjectRef(std::make_shared<File>(Folder(m)));
    }
    if (m == "startActivity") {
        args.Expect(1);
        // Runs within the call, not on the platform thread, so an exception for an intent the
        // desktop refuses reaches the game from startActivity itself.
        platform_.desktop().Start(*args.NonNull<Intent>(0));
        return {};
    }
    if (m == "startIntentSenderForResult") {
        // Of the six arguments only the sender and the request code have an effect; the intent is
        // read and dropped, and the last three are not looked at.
        args.Expect(6);
        auto sender = args.NonNull<IntentSender>(0);
        const auto requestCode = args.Int(1);
        (void)args.Obj<Intent>(2);
        // The lambda holds its own shared pointer, which keeps the sender alive until the task has
        // run.
        platform_.thread().Post([sender, requestCode] { sender->start(requestCode); });
        return {};
    }
    if (m == "bindService") return BindService(args);
    if (m == "unbindService") return UnbindService(args);
    if (m == "runOnUiThread") {
        args.Expect(1);
        ObjPtr runnable = args.NonNull<Object>(0);
        // Posted whichever thread the caller is on, so the game must not count on the runnable
        // having finished when this call returns.
        platform_.thread().Post([runnable] {
            Args run("run", {});
            runnable->Call(run);
        });
        return {};
    }
    if (m == "getSystemService") {
        args.Expect(1);
        const std::string name = args.String(0);
        if (name == context::kUiModeService) return ObjectRef(std::make_shared<UiModeManager>());
        if (name == context::kVibratorService) return ObjectRef(std::make_shared<VibratorObject>(platform_.vibration()));
        // An unknown service yields an empty value, not an exception, so a game can probe for
        // services.
        return {};
    }
    if (m == "getCurrentFocus") {
        args.Expect(0);
        std::lock_guard lock(mutex_);
        if (!focusedView_) focusedView_ = std::make_shared<View>(platform_.vibration());
        return ObjectRef(focusedView_);
    }
    return Object::Call(args);
}

// Works on a copy of the bindings, with the lock released before anything is posted, so callbacks
// are free to call bindService or unbindService. Each binding gets one task that makes both calls,
// which keeps the disconnect ahead of the reconnect for that connection.
void Activity::RestartServices(bool reconnect) {
    std::vector<Binding> bindings;
    {
        std::lock_guard lock(mutex_);
        bindings = bindings_;
    }
    for (const auto& b : bindings)
        platform_.thread().Post([b, reconnect] {
            auto name = std::make_shared<ComponentName>("", "");
            Args disconnected("onServiceDisconnected", {ObjectRef(name)});
            b.connection->Call(disconnected);
            if (!reconnect) return;
            Args connected("onServiceConnected", {ObjectRef(name), ObjectRef(b.binder)});
            b.connection->Call(connected);
        });
}

// Returns false when no service matches, and then neither records a binding nor calls the
// connection. On success it returns true, and onServiceConnected follows through the platform
// thread.
Value Activity::BindService(Args& args) {
    args.Expect(3);
    auto intent = args.NonNull<Intent>(0);
    ObjPtr connection = args.NonNull<Object>(1);
    (void)args.Int(2);
    // Checked before the lookup, so a missing package raises an exception while an unknown service
    // is an ordinary false.
    if (intent->package.empty())
        throw BridgeException(exceptions::kIllegalArgument, "service intents must name their package");
    auto binder = platform_.FindService(intent->action, intent->package, true);
    if (!binder) return false;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the callback is posted, so a connection that unbinds itself inside
        // onServiceConnected finds its binding.
        bindings_.push_back({connection, binder});
    }
    // Copied now because the game still shares the intent and could change it before the posted
    // task runs.
    const std::string package = intent->package, action = intent->action;
    platform_.thread().Post([connection, binder, package, action] {
        Args connected("onServiceConnected",
                       {ObjectRef(std::make_shared<ComponentName>(package, action)), ObjectRef(binder)});
        connection->Call(connected);
    });
    return true;
}

// Removes the first binding made with this very connection object, so a connection bound twice
// needs two unbinds. The connection gets no onServiceDisconnected from this.
Value Activity::UnbindService(Args& args) {
    args.Expect(1);
    ObjPtr connection = args.NonNull<Object>(0);
    std::lock_guard lock(mutex_);
    auto it = std::find_if(bindings_.begin(), bindings_.end(),
                           [&](const Binding& b) { return b.connection == connection; });
    if (it == bindings_.end()) throw BridgeException(exceptions::kIllegalArgument, "service not registered");
    bindings_.erase(it);
    return {};
}

// Each ClassInfo sets only the handlers its class needs. The lambdas capture nothing, and the
// player asks for Platform::Current() at the time of the access, so registration isn't tied to one
// Platform instance.
void RegisterActivityClasses() {
    ClassInfo player;
    player.getStatic = [](const std::string& field) -> Value {
        if (field == "currentActivity") return ObjectRef(Platform::Current().activity());
        throw BridgeException(exceptions::kNoSuchField, std::string(Platform::kPlayerClass) + "." + field);
    };
    player.callStatic = [](Args& args) -> Value {
        if (args.method() != "SendMessage") ThrowNoSuchMethod(Platform::kPlayerClass, args);
        args.Expect(3);
        engine::PostMessage(args.String(0), args.String(1), args.String(2));
        return {};
    };
    Bridge::RegisterClass(Platform::kPlayerClass, std::move(player));

    ClassInfo locale;
    locale.callStatic = [](Args& args) -> Value {
        if (args.method() != "getDefault") ThrowNoSuchMethod("java.util.Locale", args);
        args.Expect(0);
        // A new object each time is enough, since Locale stores nothing and asks the engine on
        // every call.
        return ObjectRef(std::make_shared<Locale>());
    };
    Bridge::RegisterClass("java.util.Locale", std::move(locale));

    ClassInfo version;
    version.getStatic = [](const std::string& field) -> Value {
        // SDK_INT and RELEASE describe the same system, as Android 9 is API level 28; change them
        // together.
        if (field == "SDK_INT") return std::int32_t{28};
        if (field == "RELEASE") return std::string("9");
        throw BridgeException(exceptions::kNoSuchField, "android.os.Build$VERSION." + field);
    };
    Bridge::RegisterClass("android.os.Build$VERSION", std::move(version));

    ClassInfo environment;
    environment.callStatic = [](Args& args) -> Value {
        // Comes before the name checks, so it applies to every static method of this class, known
        // or not.
        args.Expect(0);
        if (args.method() == "getExternalStorageState") return std::string("mounted");
        if (args.method() == "getExternalStorageDirectory")
            return ObjectRef(std::make_shared<File>(Ensure(engine::Application::persistentDataPath() / "storage").string()));
        ThrowNoSuchMethod("android.os.Environment", args);
    };
    Bridge::RegisterClass("android.os.Environment", std::move(environment));

    ClassInfo contextClass;
    contextClass.getStatic = [](const std::string& field) -> Value {
        // Uses the same constant that getSystemService compares against, so the name a game reads
        // here is sure to match there.
        if (field == "UI_MODE_SERVICE") return std::string(context::kUiModeService);
        if (field == "VIBRATOR_SERVICE") return std::string(context::kVibratorService);
        if (field == "BIND_AUTO_CREATE") return context::kBindAutoCreate;
        throw BridgeException(exceptions::kNoSuchField, "android.content.Context." + field);
    };
    Bridge::RegisterClass("android.content.Context", std::move(contextClass));

    ClassInfo configuration;
    configuration.getStatic = [](const std::string& field) -> Value {
        if (field == "UI_MODE_TYPE_NORMAL") return context::kUiModeTypeNormal;
        // UiModeManager never returns this value; it is offered so that the game's comparison with
        // it can be made and come out false.
        if (field == "UI_MODE_TYPE_TELEVISION") return context::kUiModeTypeTelevision;
        throw BridgeException(exceptions::kNoSuchField, "android.content.res.Configuration." + field);
    };
    Bridge::RegisterClass("android.content.res.Configuration", std::move(configuration));

    ClassInfo activity;
    activity.getStatic = [](const std::string& field) -> Value {
        // Success is -1 and cancellation 0, so code must compare with these constants and not test
        // for a positive result.
        if (field == "RESULT_OK") return context::kResultOk;
        if (field == "RESULT_CANCELED") return context::kResultCanceled;
        throw BridgeException(exceptions::kNoSuchField, "android.app.Activity." + field);
    };
    Bridge::RegisterClass("android.app.Activity", std::move(activity));
}

}  // namespace platform
