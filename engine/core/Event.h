#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

/// A list of callbacks called in the order they were added. Handlers may be added or removed
/// while the event runs: a handler removed during a call is not called afterwards, one added
/// is called from the next call on. Main thread only.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    /// Adds a handler; the id removes it again.
    int Add(Handler handler) {
        entries_.push_back(std::make_shared<Entry>(Entry{++lastId_, std::move(handler), false}));
        return lastId_;
    }
    void Remove(int id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if ((*it)->id == id) {
                (*it)->removed = true;
                entries_.erase(it);
                return;
            }
    }
    void Invoke(Args... args) const {
        const auto snapshot = entries_;
        for (auto& e : snapshot)
            if (!e->removed) e->fn(args...);
    }
    [[nodiscard]] std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        int id;
        Handler fn;
        bool removed;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    int lastId_ = 0;
};

} // namespace engine
