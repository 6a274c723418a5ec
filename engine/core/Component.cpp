/*
 * Links a component to its owner, dispatches messages by name and records which frame steps its
 * type leaves out.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {

namespace {
constexpr std::uint8_t kNoUpdate = 1, kNoLateUpdate = 2, kNoFixedUpdate = 4;
}

// Owner, type record, list slots and the awoken and started flags keep their defaults, so the copy
// must be attached before use.
Component::Component(const Component& other)
    : Object(other), enabled_(other.enabled_), messages_(other.messages_), noStep_(other.noStep_) {}

Component::~Component() = default;

void Component::Attach(GameObject* owner) {
    owner_ = owner;
    detail::ComponentType* type = componentType();
    type_ = type != nullptr && typeid(*this) == type->exact ? type : nullptr;
}

Transform& Component::transform() const { return owner_->transform(); }

const std::string& Component::name() const { return owner_->name(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

bool Component::ReceiveMessage(std::string_view method, const std::string& text) {
    for (auto& handler : messages_) {
        // The first match wins: a second handler registered under the same name is not reached.
        if (handler.method == method) {
            handler.call(*this, text);
            return true;
        }
    }
    return false;
}

// Once the base Update and FixedUpdate have both run, the bits read 1 | 4 = 5, and clones copy
// that value.
void Component::Update() { noStep_ |= kNoUpdate; }
void Component::LateUpdate() { noStep_ |= kNoLateUpdate; }
void Component::FixedUpdate() { noStep_ |= kNoFixedUpdate; }

} // namespace engine
