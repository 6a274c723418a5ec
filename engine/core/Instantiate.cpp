/*
 * Deep-copies object trees and hands destroy requests to the lifecycle. The Instantiate overloads
 * here meet in Make, which has CloneTree build a detached copy while a CloneMap pairs originals
 * with their copies, then remaps references, places the copy in the world and refreshes it last.
 * Until that refresh the copy runs no lifecycle calls, so its components wake in a tree that is
 * complete and in its final place.
 */
#include "engine/core/Instantiate.h"

#include <stdexcept>
#include <typeinfo>

#include <fmt/format.h>

#include "engine/core/CloneMap.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace detail {

/// Builds copies of object trees; a friend of GameObject and Transform.
struct Instantiator {
    // Copies one object and then recurses into its children. The caller owns the result, which has
    // no parent or scene yet; cloned gathers plain pointers to the new components, valid as long
    // as that result lives.
    static std::unique_ptr<GameObject> CloneTree(const GameObject& src, CloneMap& map, std::vector<Component*>& cloned) {
        std::unique_ptr<GameObject> dst(new GameObject(src.name_));
        dst->layer_ = src.layer_;
        dst->activeSelf_ = src.activeSelf_;
        map.Add(src, *dst);
        const Transform& st = *src.transform_;
        Transform& dt = *dst->transform_;
        map.Add(st, dt);
        dt.localPosition_ = st.localPosition_;
        dt.localRotation_ = st.localRotation_;
        dt.localScale_ = st.localScale_;
        dst->components_.reserve(src.components_.size());
        dt.children_.reserve(st.children_.size());
        // Starts at 1 because the GameObject constructor has already made the transform, whose
        // pose was copied field by field above.
        for (std::size_t i = 1; i < src.components_.size(); ++i) {
            const Component& c = *src.components_[i];
            std::unique_ptr<Component> copy = c.Clone();
            const Component* made = copy.get();
            // A class that inherits Clone from its base would come back as that base and lose its
            // own part. The exact type test stops this; the throw frees the partial copy through
            // dst and leaves the original as it was.
            if (!made || typeid(*made) != typeid(c))
                throw std::logic_error(fmt::format("{}::Clone does not make a {}; derive it from engine::Cloneable<{}>",
                                                   typeid(c).name(), typeid(c).name(), typeid(c).name()));
            copy->Attach(dst.get());
            map.Add(c, *copy);
            cloned.push_back(copy.get());
            dst->components_.push_back(std::move(copy));
        }
        for (auto& child : st.children_) {
            std::unique_ptr<GameObject> c = CloneTree(*child, map, cloned);
            // The recursive call does not know its parent, so the link upward is set here.
            c->transform_->parent_ = &dt;
            dt.children_.push_back(std::move(c));
        }
        return dst;
    }

    static GameObject* Make(const GameObject& original, Transform* parent, bool worldSpace, const glm::vec3* position,
                            const glm::quat* rotation) {
        std::unique_ptr<GameObject> owned;
        {
            // The map ends before anything wakes: an Awake may clone the same template again.
            CloneMap map;
            map.Reserve(128);
            std::vector<Component*> cloned;
            // A starting capacity and no limit; a larger tree just makes the vector grow.
            cloned.reserve(64);
            owned = CloneTree(original, map, cloned);
            // Waits for the whole tree, since a component on the root may refer to a child that is
            // copied after it.
            for (Component* c : cloned) c->RemapReferences(map);
        }
        GameObject* copy = owned.get();
        copy->name_ += " (Clone)";

        const glm::vec3 worldPos = position ? *position : original.transform().position();
        const glm::quat worldRot = rotation ? *rotation : original.transform().rotation();
        Transform& t = *copy->transform_;
        if (parent) {
            t.parent_ = parent;
            t.Invalidate();
            parent->children_.push_back(std::move(owned));
            // With neither a position nor worldSpace the copied local pose stands: local (1, 2, 3)
            // under a parent at (10, 0, 0) ends up at (11, 2, 3). The setters take world values,
            // so they run after the parent link is in place.
            if (worldSpace || position) {
                t.SetPosition(worldPos);
                t.SetRotation(worldRot);
            }
        } else {
            Scene& scene = Engine::Current().scenes().GetActiveScene();
            copy->scene_ = &scene;
            scene.roots_.push_back(std::move(owned));
            // At a root, local and world pose are the same, so the world values go straight into
            // the local fields. Scale stays as copied, so scaling from the original's parents is
            // not carried over.
            t.localPosition_ = worldPos;
            t.localRotation_ = worldRot;
            t.Invalidate();
        }
        Engine::Current().lifecycle().Refresh(*copy);
        return copy;
    }
};

Component* MatchingComponent(const Component& component, GameObject& copy) {
    // Instantiate(component) copies the component's own object: same index among its components.
    const GameObject& original = component.gameObject();
    // CloneTree keeps the order of components, and one that an Awake adds to the copy goes to the
    // end, so the index found in the original still fits.
    std::size_t index = 0;
    for (; index < original.componentCount(); ++index)
        if (original.GetComponentAt(index) == &component) break;
    return copy.GetComponentAt(index);
}

} // namespace detail

GameObject* Instantiate(const GameObject& original, Transform* parent, bool instantiateInWorldSpace) {
    return detail::Instantiator::Make(original, parent, instantiateInWorldSpace, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation, Transform* parent) {
    // The pointers refer to this call's own parameters; Make reads them before it returns and does
    // not keep them.
    return detail::Instantiator::Make(original, parent, true, &position, &rotation);
}

void Destroy(GameObject* object, float delaySeconds) {
    // Null is ignored, so the result of a Ref's get() can be passed without a check.
    if (object) Engine::Current().lifecycle().Destroy(*object, delaySeconds);
}

void Destroy(Component* component, float delaySeconds) {
    if (component) Engine::Current().lifecycle().Destroy(*component, delaySeconds);
}

void DestroyImmediate(GameObject* object) {
    if (object) Engine::Current().lifecycle().DestroyNow(*object);
}

void DestroyImmediate(Component* component) {
    if (component) Engine::Current().lifecycle().DestroyNow(*component);
}

void DontDestroyOnLoad(GameObject* object) {
    if (object) Engine::Current().scenes().DontDestroyOnLoad(*object);
}

} // namespace engine
