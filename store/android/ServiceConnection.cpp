/*
 * Binds the game to a platform service and tells subscribers when it connects or disconnects.
 * `Bind` gives the platform a proxy of this object; the platform later calls `Invoke` by method
 * name, which raises the matching event. `bound` records that the bind request was accepted, not
 * that the service is connected. Subscribe before binding, as a connection nobody listens for is
 * not kept for later subscribers.
 */
#include "store/android/ServiceConnection.h"

#include "platform/Bridge.h"
#include "store/android/Activity.h"
#include "store/android/IBinder.h"
#include "store/android/PackageManager.h"

namespace android::content {

using platform::Bridge;

int ServiceConnection::onConnected(ConnectedCallback callback) { return connected_.Add(std::move(callback)); }
int ServiceConnection::onDisconnected(DisconnectedCallback callback) { return disconnected_.Add(std::move(callback)); }
void ServiceConnection::RemoveOnConnected(int subscription) { connected_.Remove(subscription); }
void ServiceConnection::RemoveOnDisconnected(int subscription) { disconnected_.Remove(subscription); }

platform::ObjectRef ServiceConnection::jo() {
    // The platform recognises a connection by its object, so unbinding has to pass the same proxy
    // as binding did; a live one is therefore reused.
    if (auto existing = proxyObject_.lock()) return platform::ObjectRef(existing);
    platform::ObjectRef made = Bridge::NewProxy(shared_from_this());
    proxyObject_ = made.get();
    return made;
}

platform::Value ServiceConnection::Invoke(platform::Args& args) {
    if (args.method() == "onServiceConnected") {
        if (!connected_.empty()) {
            // Argument 0 is the component name, 1 the service's binder. This wrapper lives only
            // for the duration of the call, so a subscriber that needs the binder later must copy
            // its `jo`, not keep the reference.
            os::IBinder binder(platform::ToObject(args.at(1)));
            connected_.Invoke(binder);
        }
        return {};
    }
    if (args.method() == "onServiceDisconnected") {
        // `bound` is left alone: losing the service does not end the binding, and `Unbind` is
        // still needed.
        disconnected_.Invoke();
        return {};
    }
    return InterfaceProxy::Invoke(args);
}

bool ServiceConnection::Bind(app::Activity& activity, const std::string& intentName, const std::string& intentPackageName) {
    platform::ObjectRef intent = Bridge::New("android.content.Intent", {intentName});
    Bridge::Call(intent, "setPackage", {intentPackageName});
    platform::ObjectRef services = platform::ToObject(
        Bridge::Call(activity.getPackageManager().jo, "queryIntentServices", {intent, std::int32_t{0}}));
    // With no service to answer the intent, the platform is not asked to bind at all.
    if (!services || platform::ToBool(Bridge::Call(services, "isEmpty"))) return false;
    bound = platform::ToBool(Bridge::Call(activity.jo, "bindService", {intent, jo(), std::int32_t{BIND_AUTO_CREATE}}));
    return bound;
}

// Takes a ready intent and the caller's flags, and skips the query for matching services that the
// other overload makes first.
bool ServiceConnection::Bind(app::Activity& activity, const platform::ObjectRef& serviceIntent, std::int32_t flags) {
    bound = platform::ToBool(Bridge::Call(activity.jo, "bindService", {serviceIntent, jo(), flags}));
    return bound;
}

void ServiceConnection::Unbind(app::Activity& activity) {
    // The platform throws when asked to unbind a connection it does not know, so an unbound one
    // returns here.
    if (!bound) return;
    Bridge::Call(activity.jo, "unbindService", {jo()});
    // Cleared only after the call succeeded; if that throws, `bound` stays true.
    bound = false;
}

}  // namespace android::content
