#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

/// A list of callbacks whose subscription may happen on any thread: adding or removing a
/// handler swaps in a new list, and a call runs the list it found, so a handler added during
/// a call is first called by the next one. Calls themselves happen on the main thread.
template <class... Args>
class ConcurrentEvent {
public:
    using Handler = std::function<void(Args...)>;

    /// Adds a handler; the returned id removes it.
    int Add(Handler handler)
    {
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<List>(*list_);
        next->push_back({++lastId_, std::move(handler)});
        list_ = std::move(next);
        return lastId_;
    }
    void Remove(int id)
    {
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<List>();
        for (const auto& entry : *list_) {
            if (entry.id != id) {
                next->push_back(entry);
            }
        }
        list_ = std::move(next);
    }
    void Clear()
    {
        std::lock_guard lock(mutex_);
        list_ = std::make_shared<List>();
    }
    /// Whether anyone listens (the engine raises its events only then).
    [[nodiscard]] bool HasHandlers() const { return !Snapshot()->empty(); }
    void Invoke(Args... args) const
    {
        for (const auto& entry : *Snapshot()) {
            entry.fn(args...);
        }
    }

private:
    struct Entry {
        int id;
        Handler fn;
    };
    using List = std::vector<Entry>;

    std::shared_ptr<const List> Snapshot() const
    {
        std::lock_guard lock(mutex_);
        return list_;
    }

    mutable std::mutex mutex_;
    std::shared_ptr<const List> list_ = std::make_shared<List>();
    int lastId_ = 0;
};
