#pragma once

#include <atomic>
#include <memory>
#include <vector>

/// A list of callbacks whose subscription is safe from any thread: every change swaps in a new
/// list with a compare-and-swap, and a call runs over the list as it was when it began (so a
/// callback may subscribe or unsubscribe while it runs). Subscriptions are numbered for removal.
template <class F>
class CallbackList {
public:
    /// Adds `callback` at the end; the number removes it again.
    int Add(F callback) {
        const int id = nextId_.fetch_add(1);
        Change([&](std::vector<Entry>& list) { list.push_back({id, callback}); });
        return id;
    }
    /// Removes the subscription; an unknown number does nothing.
    void Remove(int id) {
        Change([&](std::vector<Entry>& list) { std::erase_if(list, [id](const Entry& e) { return e.id == id; }); });
    }
    /// Takes the whole list out, leaving it empty.
    [[nodiscard]] std::vector<F> TakeAll() {
        auto old = std::atomic_exchange(&list_, std::make_shared<const std::vector<Entry>>());
        std::vector<F> out;
        for (const auto& e : *old) out.push_back(e.callback);
        return out;
    }
    /// Calls every callback of the list as it is now, in subscription order.
    template <class... A>
    void Invoke(A&&... args) const {
        const auto list = std::atomic_load(&list_);
        for (const auto& e : *list) e.callback(args...);
    }
    [[nodiscard]] bool empty() const { return std::atomic_load(&list_)->empty(); }
    /// Removes every subscription.
    void Clear() { (void)TakeAll(); }

private:
    struct Entry {
        int id;
        F callback;
    };
    template <class Edit>
    void Change(Edit edit) {
        auto old = std::atomic_load(&list_);
        std::shared_ptr<const std::vector<Entry>> next;
        do {
            auto copy = std::make_shared<std::vector<Entry>>(*old);
            edit(*copy);
            next = std::move(copy);
        } while (!std::atomic_compare_exchange_weak(&list_, &old, next));
    }

    std::shared_ptr<const std::vector<Entry>> list_ = std::make_shared<const std::vector<Entry>>();
    static inline std::atomic<int> nextId_{1};
};
