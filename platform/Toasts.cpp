/*
 * Records toasts, passes them to a drawing hook, and exposes them to the bridge as a platform
 * class. A `makeText` call yields an object holding text and length; its `show` call reaches
 * `Toasts::Show` on the current platform.
 */
#include "platform/Toasts.h"

#include "platform/Bridge.h"
#include "platform/Platform.h"

namespace platform {

void Toasts::SetHook(std::function<void(const Toast&)> hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

void Toasts::Show(std::string text, int length) {
    Toast toast{std::move(text), length, length == kLengthLong ? 3.5f : 2.0f};
    // The hook is copied under the lock and called after it is released, so a hook that calls
    // `shown` or `SetHook` does not deadlock on the non-recursive mutex.
    std::function<void(const Toast&)> hook;
    {
        std::lock_guard lock(mutex_);
        shown_.push_back(toast);
        hook = hook_;
    }
    if (hook) hook(toast);
}

std::vector<Toasts::Toast> Toasts::shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

namespace {
// Nothing is recorded until `show` is called, and calling it twice records the toast twice.
class ToastObject : public Object {
public:
    ToastObject(std::string text, int length) : Object("android.widget.Toast"), text_(std::move(text)), length_(length) {}
    Value Call(Args& args) override {
        if (args.method() != "show") return Object::Call(args);
        args.Expect(0);
        Platform::Current().toasts().Show(text_, length_);
        return {};
    }

private:
    std::string text_;
    int length_;
};
}  // namespace

void RegisterToastClass() {
    ClassInfo info;
    info.callStatic = [](Args& args) -> Value {
        if (args.method() != "makeText") ThrowNoSuchMethod("android.widget.Toast", args);
        // Argument 0 must be a non-null object but is otherwise unused; 1 is the text and 2 the
        // length. A length of 2 raises IllegalArgumentException.
        args.Expect(3);
        (void)args.NonNull<Object>(0);
        const auto length = args.Int(2);
        if (length != Toasts::kLengthShort && length != Toasts::kLengthLong)
            throw BridgeException(exceptions::kIllegalArgument, "toast length " + std::to_string(length));
        return ObjectRef(std::make_shared<ToastObject>(args.String(1), length));
    };
    info.getStatic = [](const std::string& field) -> Value {
        if (field == "LENGTH_SHORT") return Toasts::kLengthShort;
        if (field == "LENGTH_LONG") return Toasts::kLengthLong;
        throw BridgeException(exceptions::kNoSuchField, "android.widget.Toast." + field);
    };
    Bridge::RegisterClass("android.widget.Toast", std::move(info));
}

}  // namespace platform
