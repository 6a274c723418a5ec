#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/InterfaceProxy.h"
#include "platform/Value.h"

namespace platform {

/// What the platform knows of one class: its constructor, its static methods and its static
/// fields. An empty function means the class has none of that kind.
struct ClassInfo {
    std::function<ObjPtr(Args&)> construct;
    std::function<Value(Args&)> callStatic;
    /// Answers a static field, or raises NoSuchFieldError.
    std::function<Value(const std::string& field)> getStatic;
};

/// The bridge to platform objects: classes by name, objects created with constructor arguments,
/// methods and static methods called by name, static fields, and proxies the platform calls
/// back. Only the classes and methods the game uses exist; anything else raises a
/// `BridgeException` as the platform would.
///
/// Threads: calls are accepted from attached threads only: the thread that made the
/// `Platform`, the platform thread, and any thread between `AttachCurrentThread` and
/// `DetachCurrentThread`. Others raise IllegalStateException.
class Bridge {
public:
    /// Makes a class known (done by the platform at start; a second registration replaces).
    static void RegisterClass(const std::string& className, ClassInfo info);

    /// A new object of `className` made with `args` (raises ClassNotFoundException,
    /// NoSuchMethodError when it has no such constructor).
    [[nodiscard]] static ObjectRef New(const std::string& className, std::vector<Value> args = {});
    /// A reference to the class itself; calls on it are static calls.
    [[nodiscard]] static ObjectRef FindClass(const std::string& className);
    /// Calls `method` on `target` (a class reference calls the static method).
    static Value Call(const ObjectRef& target, const std::string& method, std::vector<Value> args = {});
    static Value CallStatic(const std::string& className, const std::string& method, std::vector<Value> args = {});
    [[nodiscard]] static Value GetStatic(const std::string& className, const std::string& field);
    /// A static field through a class reference (`FindClass`).
    [[nodiscard]] static Value GetStatic(const ObjectRef& clazz, const std::string& field);
    /// The platform object standing for a proxy of the game.
    [[nodiscard]] static ObjectRef NewProxy(std::shared_ptr<InterfaceProxy> proxy);
    /// A platform "java.lang.Runnable" that calls `run`.
    [[nodiscard]] static ObjectRef NewRunnable(std::function<void()> run);

    static void AttachCurrentThread();
    static void DetachCurrentThread();
    [[nodiscard]] static bool IsCurrentThreadAttached();

    /// References the game holds right now (see `ObjectRef::liveCount`).
    [[nodiscard]] static int liveReferences() { return ObjectRef::liveCount(); }

private:
    static void CheckThread(const std::string& what);
};

/// The platform object for a class reference ("java.lang.Class").
class ClassObject : public Object {
public:
    explicit ClassObject(std::string name) : Object("java.lang.Class"), name(std::move(name)) {}
    Value Call(Args& args) override;
    const std::string name;
};

}  // namespace platform
