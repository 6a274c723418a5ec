/*
 * Carries calls made by name on a ProxyObject to the game's InterfaceProxy, whose default raises.
 */
#include "platform/InterfaceProxy.h"

namespace platform {

Value InterfaceProxy::Invoke(Args& args) { ThrowNoSuchMethod(interfaceName_, args); }

// The base is initialised before proxy_, so the name is read before the pointer is moved from.
ProxyObject::ProxyObject(std::shared_ptr<InterfaceProxy> proxy)
    : Object(proxy->interfaceName()), proxy_(std::move(proxy)) {}

Value ProxyObject::Call(Args& args) { return proxy_->Invoke(args); }

Value RunnableProxy::Invoke(Args& args) {
    if (args.method() != "run") return InterfaceProxy::Invoke(args);
    args.Expect(0);
    run_();
    return {};
}

}  // namespace platform
