#pragma once

#include <atomic>

namespace engine {

/// Something that finishes later (a scene load, a resource load), watched from routines with
/// `co_await` and polled by `isDone`. `isDone` and `progress` may be read from any thread.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;

    [[nodiscard]] bool isDone() const { return done_.load(std::memory_order_acquire); }
    /// 0 to 1; a scene load held by `allowSceneActivation` stops at 0.9.
    [[nodiscard]] float progress() const { return progress_.load(std::memory_order_acquire); }
    /// While false a scene load stays at 0.9 and does not activate. True by default.
    [[nodiscard]] bool allowSceneActivation() const { return allowActivation_.load(); }
    void SetAllowSceneActivation(bool allow) { allowActivation_.store(allow); }

protected:
    void SetProgress(float p) { progress_.store(p, std::memory_order_release); }
    void Complete() {
        progress_.store(1.0f, std::memory_order_release);
        done_.store(true, std::memory_order_release);
    }

private:
    std::atomic<bool> done_{false};
    std::atomic<float> progress_{0.0f};
    std::atomic<bool> allowActivation_{true};
};

} // namespace engine
