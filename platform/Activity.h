#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Object.h"

namespace platform {

class Intent;
class Platform;

/// Context constants and UI modes the game asks for.
namespace context {
inline constexpr const char* kUiModeService = "uimode";
inline constexpr const char* kVibratorService = "vibrator";
inline constexpr std::int32_t kUiModeTypeNormal = 1;
inline constexpr std::int32_t kUiModeTypeTelevision = 4;
inline constexpr std::int32_t kBindAutoCreate = 1;
inline constexpr std::int32_t kResultOk = -1;
inline constexpr std::int32_t kResultCanceled = 0;
}  // namespace context

/// The game's activity ("android.app.Activity"): its launch intent, package name and package
/// manager, files and cache folders, starting intents (mapped to the desktop), starting an
/// intent sender for a result, binding services, running work on the platform thread, and the
/// system services the game asks for (the UI mode is never a television on the desktop).
class Activity : public Object {
public:
    Activity(Platform& platform, std::shared_ptr<Intent> launchIntent);
    Value Call(Args& args) override;

    [[nodiscard]] std::shared_ptr<Intent> launchIntent() const;
    void SetLaunchIntent(std::shared_ptr<Intent> intent);
    /// Connections bound now.
    [[nodiscard]] std::size_t boundCount() const;
    /// As when a bound service's process dies and the platform brings it back: every bound
    /// connection hears `onServiceDisconnected` and, when `reconnect`, `onServiceConnected`
    /// again, on the platform thread. The bindings stay.
    void RestartServices(bool reconnect);

private:
    Value BindService(Args& args);
    Value UnbindService(Args& args);
    [[nodiscard]] std::string Folder(const std::string& method);

    Platform& platform_;
    mutable std::mutex mutex_;
    std::shared_ptr<Intent> launchIntent_;
    ObjPtr packageManager_;
    ObjPtr focusedView_;
    struct Binding {
        ObjPtr connection;
        ObjPtr binder;
    };
    std::vector<Binding> bindings_;
};

/// Platform class entries for the activity's side: the player class, "java.util.Locale",
/// "android.os.Build$VERSION",
/// "android.os.Environment", "android.content.Context" and "android.content.res.Configuration"
/// constants.
void RegisterActivityClasses();

}  // namespace platform
