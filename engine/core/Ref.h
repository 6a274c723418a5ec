#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

/// A weak reference to a game object or component. It reads as null once its target has been
/// destroyed (after the end-of-frame flush of `Destroy`, or at once after `DestroyImmediate`).
/// Keep a `Ref` wherever a pointer could outlive its target; raw pointers are for one call.
/// Main thread only.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    /// Watches `target`: an `Object`, or an interface (with a virtual function) that an
    /// `Object` implements.
    Ref(T* target) : ptr_(target) {
        if (!target) return;
        if constexpr (std::is_base_of_v<Object, T>) {
            cell_ = static_cast<const Object*>(target)->lifeCell();
        } else {
            static_assert(std::is_polymorphic_v<T>, "Ref<T> needs an Object or a polymorphic interface");
            if (auto* object = dynamic_cast<const Object*>(target)) cell_ = object->lifeCell();
            else ptr_ = nullptr;
        }
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : ptr_(other.ptr_), cell_(other.cell_) {}

    /// The target, or null when there is none or it was destroyed.
    [[nodiscard]] T* get() const { return cell_ && cell_->target ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    /// Casts to a derived or related type; null when the target is not a `U`.
    template <class U>
    [[nodiscard]] Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(get())); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    template <class U>
    friend class Ref;
    T* ptr_ = nullptr;
    std::shared_ptr<detail::LifeCell> cell_;
};

} // namespace engine
