#pragma once

#include <memory>

#include "engine/core/Behaviour.h"

namespace engine {

/// Implements `Component::Clone` for `Derived` by copy construction, so a component's fields are
/// copied by `Instantiate` with no code of its own:
/// `class Spinner : public engine::Cloneable<Spinner> { ... };` (Base defaults to `Behaviour`).
template <class Derived, class Base = Behaviour>
class Cloneable : public Base {
public:
    using Base::Base;
    [[nodiscard]] std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    [[nodiscard]] detail::ComponentType* componentType() const override { return &detail::ComponentTypeOf<Derived>(); }
};

} // namespace engine
