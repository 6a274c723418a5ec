#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Object.h"

namespace platform {

/// An object of the game that implements a named platform interface
/// ("android.content.ServiceConnection"), so that the platform can call its methods by name.
/// Pass it to the platform as the reference `Bridge::NewProxy` makes.
class InterfaceProxy {
public:
    explicit InterfaceProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}
    virtual ~InterfaceProxy() = default;

    [[nodiscard]] const std::string& interfaceName() const { return interfaceName_; }
    /// Called by the platform on the thread it chooses (service connections: the platform
    /// thread). The default raises NoSuchMethodError.
    virtual Value Invoke(Args& args);

private:
    std::string interfaceName_;
};

/// The platform-side object standing for a proxy: its class name is the interface name and
/// every call goes to the proxy.
class ProxyObject : public Object {
public:
    explicit ProxyObject(std::shared_ptr<InterfaceProxy> proxy);
    Value Call(Args& args) override;
    [[nodiscard]] const std::shared_ptr<InterfaceProxy>& proxy() const { return proxy_; }

private:
    std::shared_ptr<InterfaceProxy> proxy_;
};

/// A "java.lang.Runnable" whose `run` calls a function.
class RunnableProxy : public InterfaceProxy {
public:
    explicit RunnableProxy(std::function<void()> run) : InterfaceProxy("java.lang.Runnable"), run_(std::move(run)) {}
    Value Invoke(Args& args) override;

private:
    std::function<void()> run_;
};

}  // namespace platform
