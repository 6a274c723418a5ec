#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

/// A scene object: a name, a layer, an active flag, one `Transform` (always component 0) and
/// further components in the order they were added. Objects are owned by their parent (or their
/// scene); reach them through raw pointers for one call and through `Ref<GameObject>` beyond.
class GameObject final : public Object {
public:
    /// Creates an empty, active object at the root of the active scene, or under `parent`
    /// (placed at the parent's origin).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    /// Creates an empty, active object at the root of `scene` (the template store included, where
    /// it never wakes).
    static GameObject* Create(std::string name, Scene& scene);
    /// The first object, active in the hierarchy, in the loaded scenes whose name (or path of
    /// names from a root, "Global/Audio") matches; null when none does.
    [[nodiscard]] static GameObject* Find(std::string_view nameOrPath);

    ~GameObject() override;

    [[nodiscard]] const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    /// Layer 0 to 31.
    [[nodiscard]] int layer() const { return layer_; }
    void SetLayer(int layer);

    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    /// Active itself, every parent active, and in a loaded scene.
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activation and deactivation run the lifecycle calls depth-first through the hierarchy.
    void SetActive(bool active);

    [[nodiscard]] Transform& transform() { return *transform_; }
    [[nodiscard]] const Transform& transform() const { return *transform_; }
    /// The scene of this object's root (null for an object being built by `Instantiate`).
    [[nodiscard]] Scene* scene() const;

    /// Adds a component constructed from `args`. On an active object its Awake and OnEnable run
    /// before this returns.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        static_assert(!std::is_same_v<T, Transform>, "an object has exactly one Transform");
        return static_cast<T*>(Adopt(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    /// Components in order; index 0 is the transform.
    [[nodiscard]] std::size_t componentCount() const { return components_.size(); }
    [[nodiscard]] Component* GetComponentAt(std::size_t index) const { return components_[index].get(); }

    /// The first component that is a `T`, or null.
    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = As<T>(c.get())) return t;
        return nullptr;
    }
    /// Appends every component that is a `T`, in component order.
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = As<T>(c.get())) out.push_back(t);
    }
    /// `component` as a `T`, or null: by the numeric type ids for component classes, by a
    /// dynamic_cast for interfaces that are not components.
    template <class T>
    [[nodiscard]] static T* As(Component* component);
    /// On this object or its descendants, depth-first; inactive objects only when asked.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    /// Every `T` on this object and its descendants in hierarchy order.
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// On this object or its parents, nearest first.
    template <class T>
    [[nodiscard]] T* GetComponentInParent(bool includeInactive = false) const;

    /// Calls the handler for `method` on every component of this object that has one, at once;
    /// returns how many handled it.
    int SendMessage(std::string_view method, const std::string& text = {});

private:
    friend class Transform;
    friend class detail::Lifecycle;
    friend class Scene;
    friend class SceneManager;
    friend struct detail::Instantiator;
    explicit GameObject(std::string name);
    template <class F>
    void VisitPreorder(bool includeInactive, F&& f) const;
    /// Attaches a component known not to be a transform.
    Component* Adopt(std::unique_ptr<Component> component);

    std::string name_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool dying_ = false;      // being destroyed: counts as inactive
    Scene* scene_ = nullptr;  // set on roots only
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::As(Component* component) {
    if constexpr (std::is_same_v<T, Component>) {
        return component;
    } else if constexpr (std::is_base_of_v<Component, T> && std::is_final_v<T>) {
        // A final type is a T only as itself, which its record tells at once.
        const detail::ComponentType* type = component->type_;
        if (type == nullptr) return dynamic_cast<T*>(component);
        return type == &detail::ComponentTypeOf<T>() ? static_cast<T*>(component) : nullptr;
    } else if constexpr (std::is_base_of_v<Component, T>) {
        detail::ComponentType* type = component->type_;
        const int query = detail::ComponentQuery<T>();
        if (type == nullptr || query >= detail::kMaxComponentQueries) return dynamic_cast<T*>(component);
        std::uint8_t known = type->isA[query].load(std::memory_order_relaxed);
        if (known == 0) {
            // Learnt once per pair of types: every component of one concrete type answers alike.
            // 3: a T reached only across a second Component base, which only a dynamic_cast finds.
            T* cast = dynamic_cast<T*>(component);
            known = cast == nullptr ? 2 : cast == static_cast<T*>(component) ? 1 : 3;
            type->isA[query].store(known, std::memory_order_relaxed);
        }
        if (known == 3) return dynamic_cast<T*>(component);
        return known == 1 ? static_cast<T*>(component) : nullptr;
    } else {
        return dynamic_cast<T*>(component);
    }
}

template <class F>
void GameObject::VisitPreorder(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy_) return;
    if (f(*this)) return;
    for (std::size_t i = 0; i < transform_->childCount(); ++i)
        transform_->GetChild(i)->gameObject().VisitPreorder(includeInactive, f);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitPreorder(includeInactive, [&](const GameObject& go) {
        if (!found) found = go.GetComponent<T>();
        return found != nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    VisitPreorder(includeInactive, [&](const GameObject& go) {
        go.GetComponents(out);
        return false;
    });
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        const GameObject& go = t->gameObject();
        if (!includeInactive && !go.activeInHierarchy()) continue;
        if (auto* c = go.GetComponent<T>()) return c;
    }
    return nullptr;
}

} // namespace engine
