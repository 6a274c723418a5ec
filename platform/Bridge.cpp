/*
 * Routes calls made by class and method name to functions held in one process-wide registry.
 * Classes must be registered before they are looked up. An entry point that creates, looks up or
 * calls first checks the calling thread's attached flag, then finds the class entry or target
 * object, wraps the arguments in Args and runs the handler. Failures along the way leave as
 * BridgeException.
 */
#include "platform/Bridge.h"

#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, ClassInfo> classes;
};

// Built on first use, so registration works however early it runs; the language makes that first
// construction thread-safe.
Registry& registry() {
    static Registry r;
    return r;
}

// Each thread has its own flag and starts detached. It is a flag and not a count, so one detach
// undoes several attaches.
thread_local bool attached = false;

// Returns a copy, so the lock is released before a handler runs. A handler may then use the
// registry itself, which would deadlock on this non-recursive mutex if the lock were still held.
ClassInfo Lookup(const std::string& className) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.classes.find(className);
    if (it == r.classes.end()) throw BridgeException(exceptions::kClassNotFound, className);
    return it->second;
}

}  // namespace

void Bridge::RegisterClass(const std::string& className, ClassInfo info) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.classes[className] = std::move(info);
}

void Bridge::CheckThread(const std::string& what) {
    if (!attached)
        throw BridgeException(exceptions::kIllegalState, what + " from a thread not attached to the platform");
}

ObjectRef Bridge::New(const std::string& className, std::vector<Value> args) {
    CheckThread("new " + className);
    const ClassInfo info = Lookup(className);
    Args a("<init>", std::move(args));
    if (!info.construct) ThrowNoSuchMethod(className, a);
    return ObjectRef(info.construct(a));
}

// The looked-up entry is thrown away: the lookup is there so that an unknown name raises here and
// not at the first call.
ObjectRef Bridge::FindClass(const std::string& className) {
    CheckThread("FindClass " + className);
    (void)Lookup(className);
    return ObjectRef(std::make_shared<ClassObject>(className));
}

Value Bridge::Call(const ObjectRef& target, const std::string& method, std::vector<Value> args) {
    CheckThread(method);
    if (!target) throw BridgeException(exceptions::kNullPointer, method + " on a null reference");
    Args a(method, std::move(args));
    return target.get()->Call(a);
}

Value Bridge::CallStatic(const std::string& className, const std::string& method, std::vector<Value> args) {
    CheckThread(className + "." + method);
    const ClassInfo info = Lookup(className);
    Args a(method, std::move(args));
    if (!info.callStatic) ThrowNoSuchMethod(className, a);
    return info.callStatic(a);
}

Value Bridge::GetStatic(const std::string& className, const std::string& field) {
    CheckThread(className + "." + field);
    const ClassInfo info = Lookup(className);
    if (!info.getStatic) throw BridgeException(exceptions::kNoSuchField, className + "." + field);
    return info.getStatic(field);
}

Value Bridge::GetStatic(const ObjectRef& clazz, const std::string& field) {
    // The cast gives null both for a null reference and for an object of another kind, so both end
    // in the same exception.
    auto c = std::dynamic_pointer_cast<ClassObject>(clazz.get());
    if (!c) throw BridgeException(exceptions::kIllegalArgument, "reading the static field " + field + " of something not a class");
    return GetStatic(c->name, field);
}

ObjectRef Bridge::NewProxy(std::shared_ptr<InterfaceProxy> proxy) {
    return ObjectRef(std::make_shared<ProxyObject>(std::move(proxy)));
}

ObjectRef Bridge::NewRunnable(std::function<void()> run) {
    return NewProxy(std::make_shared<RunnableProxy>(std::move(run)));
}

void Bridge::AttachCurrentThread() { attached = true; }
void Bridge::DetachCurrentThread() { attached = false; }
bool Bridge::IsCurrentThreadAttached() { return attached; }

// Looks the class up on each call, so a replaced registration takes effect for references already
// held. getName without arguments is answered before the class's own static methods are tried.
Value ClassObject::Call(Args& args) {
    const ClassInfo info = Lookup(name);
    if (args.method() == "getName" && args.size() == 0) return name;
    if (!info.callStatic) ThrowNoSuchMethod(name, args);
    return info.callStatic(args);
}

}  // namespace platform
