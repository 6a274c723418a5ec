#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"

namespace engine {

class Behaviour;
class GameObject;
class Transform;
class CloneMap;
class Engine;
// Contact types are defined by the physics layer; components only see them by reference.
class Collider;
struct Collision;
struct ControllerColliderHit;

namespace detail {
class Lifecycle;
class UpdateList;
struct Instantiator;
} // namespace detail

/// A part of a game object. The engine calls the lifecycle hooks below in the order written down
/// in engine/README.md; override the ones you need. Derive from `Cloneable<YourType, Base>` so
/// `Instantiate` can copy your fields: the copy constructor copies fields, never the owner.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    /// The object this component sits on. Valid for the whole life of the component.
    [[nodiscard]] GameObject& gameObject() const { return *owner_; }
    [[nodiscard]] Transform& transform() const;
    /// The name of the owning object.
    [[nodiscard]] const std::string& name() const;

    /// This component as a `Behaviour`, or null; cheaper than a dynamic_cast on hot paths.
    [[nodiscard]] virtual Behaviour* AsBehaviour() { return nullptr; }
    /// The record of this component's concrete type, for `GetComponent`; `Cloneable` implements
    /// it. Null makes lookups fall back to a dynamic_cast.
    [[nodiscard]] virtual detail::ComponentType* componentType() const { return nullptr; }
    /// A field-for-field copy, without owner; used by `Instantiate`. `Cloneable` implements it.
    [[nodiscard]] virtual std::unique_ptr<Component> Clone() const = 0;
    /// After a tree was cloned: point references into the original tree at the copy's objects.
    virtual void RemapReferences(const CloneMap& map) { (void)map; }

    /// Registers a handler for `SendMessage`/`PostMessage` by method name. Handlers are stored
    /// as member pointers, so they survive cloning; register them in the constructor.
    template <class T>
    void RegisterMessage(std::string method, void (T::*handler)(const std::string&)) {
        messages_.push_back({std::move(method), [handler](Component& self, const std::string& text) {
                                 (static_cast<T&>(self).*handler)(text);
                             }});
    }
    template <class T>
    void RegisterMessage(std::string method, void (T::*handler)()) {
        messages_.push_back({std::move(method), [handler](Component& self, const std::string&) {
                                 (static_cast<T&>(self).*handler)();
                             }});
    }
    /// Runs this component's handler for `method`; false when it has none.
    bool ReceiveMessage(std::string_view method, const std::string& text);

    /// True for a component whose object is active in the hierarchy and which is enabled
    /// (components other than `Behaviour` are always enabled); already true during Awake.
    [[nodiscard]] bool isActiveAndEnabled() const;

    // Contacts, called by the physics layer from its step (on every component of the objects
    // involved), and the animation layer's call after it has posed this object.
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerStay(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnCollisionStay(const Collision& collision) { (void)collision; }
    virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
    virtual void OnControllerColliderHit(const ControllerColliderHit& hit) { (void)hit; }
    virtual void OnAnimatorMove() {}

protected:
    // Lifecycle. Never call a base class's version of Update, LateUpdate or FixedUpdate: the
    // engine takes a call to the base as "this type has no such step" and stops calling it.
    /// Once, at the first activation of the object (even when the component is disabled).
    virtual void Awake() {}
    /// Each time the component becomes active and enabled.
    virtual void OnEnable() {}
    /// Once, before the component's first Update (or FixedUpdate), if it is enabled by then.
    virtual void Start() {}
    virtual void Update();
    virtual void LateUpdate();
    virtual void FixedUpdate();
    /// Each time the component stops being active and enabled; its routines are already stopped.
    virtual void OnDisable() {}
    /// Once, when a component whose Awake ran is destroyed.
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}
    /// The enabled flag; only `Behaviour` lets it be changed.
    bool enabled_ = true;

private:
    friend class ComponentCensus;
    friend class GameObject;
    friend class Engine;
    friend class detail::Lifecycle;
    friend class detail::UpdateList;
    friend struct detail::Instantiator;
    struct MessageHandler {
        std::string method;
        std::function<void(Component&, const std::string&)> call;
    };

    /// Sets the owner and the type record `GameObject::As` reads (none when the concrete type is
    /// not the one its record names: a class derived without its own `Cloneable`).
    void Attach(GameObject* owner);

    GameObject* owner_ = nullptr;
    detail::ComponentType* type_ = nullptr;
    std::vector<MessageHandler> messages_;
    bool awoken_ = false;
    bool started_ = false;
    std::int32_t startSlot_ = -1;  // index in the start queue, -1 when not queued
    bool enabledCalled_ = false;
    std::uint8_t noStep_ = 0;     // bits of the steps the type does not override
    std::int32_t slots_[3] = {-1, -1, -1}; // index in the update, late and fixed lists
};

} // namespace engine
