#pragma once

#include <vector>

#include "engine/canvas/EventData.h"
#include "engine/canvas/EventHandlers.h"
#include "engine/core/GameObject.h"

namespace engine {

/// Sends one event to the handlers on an object, or up its hierarchy:
///
///     ExecuteEvents::Execute(target, data, &IPointerClickHandler::OnPointerClick);
///
/// Every active and enabled component of the object that implements the handler receives it,
/// in component order. The list is taken before the first call, so a handler that adds or
/// removes components changes the next event, not this one.
class ExecuteEvents {
public:
    /// True when at least one handler on `target` received the event. Null target: false.
    template <class H, class D>
    static bool Execute(GameObject* target, D& data, void (H::*fn)(D&)) {
        if (!target) return false;
        std::vector<H*> handlers;
        Collect(*target, handlers);
        for (H* h : handlers) (h->*fn)(data);
        return !handlers.empty();
    }

    /// Sends the event to the first object from `root` up that handles it; returns it, or null.
    template <class H, class D>
    static GameObject* ExecuteHierarchy(GameObject* root, D& data, void (H::*fn)(D&)) {
        for (Transform* t = root ? &root->transform() : nullptr; t; t = t->parent())
            if (Execute(&t->gameObject(), data, fn)) return &t->gameObject();
        return nullptr;
    }

    /// The first object from `root` up with an active, enabled `H`; null when none.
    template <class H>
    [[nodiscard]] static GameObject* GetEventHandler(GameObject* root) {
        for (Transform* t = root ? &root->transform() : nullptr; t; t = t->parent())
            if (CanHandle<H>(t->gameObject())) return &t->gameObject();
        return nullptr;
    }

    template <class H>
    [[nodiscard]] static bool CanHandle(const GameObject& object) {
        std::vector<H*> handlers;
        Collect(object, handlers);
        return !handlers.empty();
    }

private:
    template <class H>
    static void Collect(const GameObject& object, std::vector<H*>& out) {
        if (!object.activeInHierarchy()) return;
        for (std::size_t i = 0; i < object.componentCount(); ++i) {
            Component* c = object.GetComponentAt(i);
            if (auto* h = dynamic_cast<H*>(c); h && c->isActiveAndEnabled()) out.push_back(h);
        }
    }
};

} // namespace engine
