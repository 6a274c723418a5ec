#pragma once

#include <deque>

#include "engine/core/Cloneable.h"
#include "platform/Toasts.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace platform {

/// Draws the toasts, one at a time in the order they came, near the bottom of the screen for
/// as long as each lasts (unscaled time). Main thread.
class ToastView : public engine::Cloneable<ToastView> {
public:
    /// Builds the toast box under this component's object (hidden while there is no toast).
    void Build();
    void Add(const Toasts::Toast& toast);
    /// The toast on screen now, if any.
    [[nodiscard]] const Toasts::Toast* current() const { return queue_.empty() ? nullptr : &queue_.front(); }

protected:
    void Update() override;

private:
    void ShowFront();

    std::deque<Toasts::Toast> queue_;
    float shownFor_ = 0;
    engine::GameObject* box_ = nullptr;
    engine::Text* text_ = nullptr;
};

}  // namespace platform
