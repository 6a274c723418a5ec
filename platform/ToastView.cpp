/*
 * Queues toasts and shows the front one in a single reused box. `Add` starts the display only when
 * the queue was empty; after that `Update` times the front toast, drops it and brings up the next.
 */
#include "platform/ToastView.h"

#include "engine/canvas/Text.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "platform/OverlayKit.h"

namespace platform {

void ToastView::Build() {
    box_ = &OverlayKit::Panel("Toast", gameObject(), {0.5f, 0}, {0.5f, 0}, {0, 110}, {720, 64}, {0.15f, 0.15f, 0.17f, 0.9f})
                ->gameObject();
    box_->GetComponent<engine::UIImage>()->raycastTarget = false;
    text_ = OverlayKit::Label("Text", *box_, {0, 0}, {1, 1}, {0, 0}, {-40, 0}, 24, {1, 1, 1, 1}, "");
    box_->SetActive(false);
}

void ToastView::Add(const Toasts::Toast& toast) {
    if (box_ == nullptr) Build();
    queue_.push_back(toast);
    // A longer queue means a toast is already showing, and its timer must not restart.
    if (queue_.size() == 1) ShowFront();
}

// Restarts the timer for the new front, or hides the box when none is left.
void ToastView::ShowFront() {
    shownFor_ = 0;
    box_->SetActive(!queue_.empty());
    if (!queue_.empty()) text_->SetText(queue_.front().text);
}

void ToastView::Update() {
    if (queue_.empty()) return;
    shownFor_ += engine::Time::unscaledDeltaTime();
    if (shownFor_ < queue_.front().seconds) return;
    queue_.pop_front();
    ShowFront();
}

}  // namespace platform
