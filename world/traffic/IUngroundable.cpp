/*
 * Attaches one handler to many objects' events by walking the transform tree upwards or downwards.
 * The same handler goes to each match, so it may be called once for each object that leaves the
 * ground.
 */
#include "world/traffic/IUngroundable.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace {

void ListenOn(const engine::GameObject& go, const std::function<void()>& handler) {
    for (std::size_t i = 0; i < go.componentCount(); ++i)
        if (auto* u = dynamic_cast<IUngroundable*>(go.GetComponentAt(i))) u->onUnground().Add(handler);
}

// Visits a parent before its children and checks no active flag.
void ListenBelow(const engine::Transform& t, const std::function<void()>& handler) {
    ListenOn(t.gameObject(), handler);
    for (std::size_t i = 0; i < t.childCount(); ++i) ListenBelow(*t.GetChild(i), handler);
}

}  // namespace

void IUngroundable::ListenInParents(engine::Transform& from, const std::function<void()>& handler) {
    for (engine::Transform* t = &from; t; t = t->parent()) ListenOn(t->gameObject(), handler);
}

void IUngroundable::ListenInChildren(engine::Transform& from, const std::function<void()>& handler) {
    ListenBelow(from, handler);
}
