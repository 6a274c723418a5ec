/*
 * Keeps a busy flag, a style and a drawing hook behind one mutex, with Start and Stop both going
 * through Change.
 */
#include "platform/ActivityIndicator.h"

namespace platform {

void ActivityIndicator::SetStyle(Style style) {
    std::lock_guard lock(mutex_);
    style_ = style;
}

void ActivityIndicator::Start() { Change(true); }
void ActivityIndicator::Stop() { Change(false); }

void ActivityIndicator::Change(bool running) {
    std::function<void(bool, Style)> hook;
    Style style;
    {
        std::lock_guard lock(mutex_);
        if (running_ == running) return;
        running_ = running;
        hook = hook_;
        style = style_;
    }
    // Called on copies after the lock is released, so a hook may call running() or SetStyle()
    // without deadlocking on the non-recursive mutex.
    if (hook) hook(running, style);
}

bool ActivityIndicator::running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

ActivityIndicator::Style ActivityIndicator::style() const {
    std::lock_guard lock(mutex_);
    return style_;
}

void ActivityIndicator::SetHook(std::function<void(bool, Style)> hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

}  // namespace platform
