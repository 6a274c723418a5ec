/*
 * Keeps the game muted while a page is open outside it, and ends that state through the handler
 * component. `Setup` must come first, as it stores the sound callbacks and links the handler's
 * event to `OnDismissed`. `Show` mutes and marks the modal active; the handler's `Dismiss` then
 * leads to `OnDismissed`, which unmutes and runs the caller's callback.
 */
#include "online/BriskoWebView.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "online/BriskoMessages.h"
#include "online/BriskoWebViewHandler.h"

namespace {

struct WebViewState {
    BriskoWebView::Callback mute, unmute, dismissedEvent;
    engine::Ref<BriskoWebViewHandler> handler;
};

WebViewState& State() {
    static WebViewState state;
    return state;
}

} // namespace

void BriskoWebView::Setup(engine::GameObject& global, Callback mute, Callback unmute) {
    auto& state = State();
    state.mute = std::move(mute);
    state.unmute = std::move(unmute);
    auto* handler = global.AddComponent<BriskoWebViewHandler>();
    handler->nativeModalDismissedEvent.Add(OnDismissed);
    state.handler = handler;
}

BriskoWebViewHandler* BriskoWebView::handler() { return State().handler.get(); }

// Callers check `handler()` first, since it is used here without a test.
void BriskoWebView::Show(Callback onDismiss) {
    auto& state = State();
    if (state.mute) state.mute();
    state.dismissedEvent = std::move(onDismiss);
    handler()->modalActive = true;
}

void BriskoWebView::OpenURL(const std::string& address, Callback onDismiss) {
    if (!handler()) return;
    Show(std::move(onDismiss));
    if (BriskoMessages::openUrl) BriskoMessages::openUrl(address);
}

void BriskoWebView::DisplayHTML(const std::string& html, Callback onDismiss) {
    (void)html;
    if (!handler()) return;
    Show(std::move(onDismiss));
    // Goes through `OnDismissed`, so `onDismiss` has run before this method returns.
    handler()->Dismiss();
}

void BriskoWebView::OnDismissed() {
    auto& state = State();
    if (state.unmute) state.unmute();
    // The slot is emptied before the callback runs, so the callback may open another view and
    // store its own.
    if (auto done = std::exchange(state.dismissedEvent, nullptr)) done();
}
