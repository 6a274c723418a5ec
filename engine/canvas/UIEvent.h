#pragma once

#include <functional>

#include "engine/core/Event.h"

namespace engine {

/// The callback list of a control (a button's `onClick`, a toggle's `onValueChanged`).
/// Listeners are code, never content: a copy of a control (`Instantiate`) starts with none, so
/// a listener bound to one object never fires for its clone.
template <class... Args>
class UIEvent {
public:
    UIEvent() = default;
    UIEvent(const UIEvent&) {}
    UIEvent& operator=(const UIEvent&) { return *this; }

    /// The id removes the listener again.
    int AddListener(std::function<void(Args...)> listener) { return event_.Add(std::move(listener)); }
    void RemoveListener(int id) { event_.Remove(id); }
    void RemoveAllListeners() { event_ = Event<Args...>(); }
    void Invoke(Args... args) const { event_.Invoke(args...); }
    [[nodiscard]] std::size_t listenerCount() const { return event_.size(); }

private:
    Event<Args...> event_;
};

} // namespace engine
