#pragma once

#include <functional>
#include <string>

namespace engine {
class GameObject;
}
class BriskoWebViewHandler;

/// A web page or an HTML text shown over the game, muted while it shows and closed with Escape
/// or the gamepad's BACK. The desktop has no web view inside the game window: a page opens in
/// the desktop's browser through the platform's address opener while the game waits muted; an
/// HTML text cannot be shown and counts as closed at once. Nothing in the game uses it yet.
/// Main thread only.
class BriskoWebView {
public:
    using Callback = std::function<void()>;

    /// Keeps the mute and unmute callbacks and adds the handler component to `global`.
    static void Setup(engine::GameObject& global, Callback mute, Callback unmute);
    /// Mutes and shows `address`; `onDismiss` runs once when the view is closed. Without
    /// `Setup`, nothing happens.
    static void OpenURL(const std::string& address, Callback onDismiss);
    /// Mutes and shows `html` (see the class note: closed at once on the desktop).
    static void DisplayHTML(const std::string& html, Callback onDismiss);
    /// The handler `Setup` added; null before it (or after its object is gone).
    [[nodiscard]] static BriskoWebViewHandler* handler();

private:
    static void Show(Callback onDismiss);
    static void OnDismissed();
};
