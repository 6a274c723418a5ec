#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/InterfaceProxy.h"
#include "store/CallbackList.h"

namespace android::app {
class Activity;
}
namespace android::os {
class IBinder;
}

namespace android::content {

/// A game object implementing the platform interface "android.content.ServiceConnection": the
/// platform calls `onServiceConnected` and `onServiceDisconnected` on its UI thread. Make it with
/// `std::make_shared` (the platform holds it through the one proxy object `jo` returns).
class ServiceConnection : public platform::InterfaceProxy, public std::enable_shared_from_this<ServiceConnection> {
public:
    static constexpr std::int32_t BIND_AUTO_CREATE = 1;
    using ConnectedCallback = std::function<void(os::IBinder& binder)>;
    using DisconnectedCallback = std::function<void()>;

    ServiceConnection() : InterfaceProxy("android.content.ServiceConnection") {}

    /// Subscription from any thread (lock-free compare-and-swap on the list). The number
    /// returned unsubscribes.
    int onConnected(ConnectedCallback callback);
    int onDisconnected(DisconnectedCallback callback);
    void RemoveOnConnected(int subscription);
    void RemoveOnDisconnected(int subscription);

    /// Binds to the service that answers `intentName` in `intentPackageName`; false without
    /// binding when no service answers the intent.
    [[nodiscard]] bool Bind(app::Activity& activity, const std::string& intentName, const std::string& intentPackageName);
    /// Binds with the caller's intent and flags.
    [[nodiscard]] bool Bind(app::Activity& activity, const platform::ObjectRef& serviceIntent, std::int32_t flags);
    /// Unbinds when `bound`; otherwise nothing.
    void Unbind(app::Activity& activity);

    /// The platform object standing for this connection (one per binding lifetime).
    [[nodiscard]] platform::ObjectRef jo();

    /// Set only by the two `Bind` forms, cleared only by `Unbind`.
    bool bound = false;

    platform::Value Invoke(platform::Args& args) override;

private:
    CallbackList<ConnectedCallback> connected_;
    CallbackList<DisconnectedCallback> disconnected_;
    std::weak_ptr<platform::Object> proxyObject_;
};

}  // namespace android::content
