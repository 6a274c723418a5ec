#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Component;
class GameObject;

namespace detail {

/// The components that take one per-frame step, in the order they started. Removal leaves a
/// hole that is closed after the pass, so the order stays stable and a pass can change the list.
class UpdateList {
public:
    explicit UpdateList(int which) : which_(which) {}
    void Add(Component& c);
    void Remove(Component& c);
    /// Calls the step on every component listed when the pass began.
    void Run();
    [[nodiscard]] std::size_t size() const { return items_.size(); }

private:
    void Compact();
    int which_;
    bool dirty_ = false;
    std::vector<Component*> items_;
};

/// The order of the lifecycle calls: activation, enabling, start, the per-frame steps and
/// destruction. One per `Engine`; reached through `Engine::lifecycle()`.
class Lifecycle {
public:
    Lifecycle();
    ~Lifecycle();

    /// Brings the active state of `root`'s subtree up to date and runs Awake/OnEnable or
    /// OnDisable depth-first, in component order.
    void Refresh(GameObject& root);
    void ComponentAdded(Component& c);
    void EnabledChanged(Component& c);

    /// Runs Start for every component that became enabled since the last flush.
    void FlushStarts();
    void RunUpdate() { update_.Run(); }
    void RunLateUpdate() { late_.Run(); }
    void RunFixedUpdate() { fixed_.Run(); }
    [[nodiscard]] std::size_t updateCount() const { return update_.size(); }

    /// Queues a destroy for the end of the frame (or after `delaySeconds` of scaled time).
    void Destroy(GameObject& go, float delaySeconds);
    void Destroy(Component& c, float delaySeconds);
    /// Runs the queued destroys that are due, including those queued while it runs.
    void FlushDestroys(double scaledTime);
    /// Destroys at once. Refused (std::logic_error) while lifecycle calls are being made.
    void DestroyNow(GameObject& go);
    void DestroyNow(Component& c);
    /// Destroys without the guard; for scene unloads and shutdown.
    void DestroyObject(GameObject& go);

    /// Called for a component that stops being active and enabled; the engine stops its routines.
    std::function<void(Component&)> onStopped;

    /// Counts nested lifecycle calls, during which objects may not be freed.
    struct CallScope {
        explicit CallScope(Lifecycle& l) : l_(l) { ++l_.calls_; }
        ~CallScope() { --l_.calls_; }
        Lifecycle& l_;
    };

private:
    static bool ParentActive(const GameObject& go);
    void Enable(Component& c);
    void Disable(Component& c);
    void Unqueue(Component& c);
    void Forget(Component& c);
    void DestroyComponent(Component& c);

    struct Pending {
        Ref<GameObject> object;
        Ref<Component> component;
        double due;  // scaled time; <0 at the end of this frame
    };

    UpdateList update_{0}, late_{1}, fixed_{2};
    std::vector<Component*> starts_;
    std::vector<Pending> destroys_;
    int calls_ = 0;
};

} // namespace detail
} // namespace engine
