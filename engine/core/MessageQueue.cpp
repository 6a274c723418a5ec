/*
 * Holds messages and work posted from any thread, each stamped with its posting frame, and runs
 * those from earlier frames in posting order.
 */
#include "engine/core/MessageQueue.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

void MessageQueue::Post(std::string objectName, std::string method, std::string text, int frame) {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(objectName), std::move(method), std::move(text), nullptr, frame});
}

void MessageQueue::Post(std::function<void()> work, int frame) {
    std::lock_guard lock(mutex_);
    queue_.push_back({{}, {}, {}, std::move(work), frame});
}

void MessageQueue::Deliver(int frame) {
    std::vector<Message> due;
    {
        std::lock_guard lock(mutex_);
        auto later = std::stable_partition(queue_.begin(), queue_.end(), [&](const Message& m) { return m.frame < frame; });
        due.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(later));
        queue_.erase(queue_.begin(), later);
    }
    // The mutex is free by now, so a handler may post again without deadlock. What it posts for
    // frame 5 during `Deliver(5)` waits, as 5 < 5 is false.
    for (auto& m : due) {
        if (m.work) m.work();
        else if (GameObject* target = GameObject::Find(m.objectName)) target->SendMessage(m.method, m.text);
    }
}

} // namespace engine
