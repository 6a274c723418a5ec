/*
 * Turns a typed C++ field into the matching call on a `FieldVisitor`, chosen at compile time by
 * `Field`. References and assets are wrapped in small slot objects that hide their static type;
 * containers and nested structs recurse back into `Field`. Values are passed by reference, so one
 * field list serves visitors that read and visitors that write.
 */
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/resources/FieldVisitor.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace detail {

// These traits recognise a template whatever its arguments, which `std::is_same_v` cannot do.
// `Field` uses them to pick its branch.
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class T>
concept HasVisitFields = requires(T& t, FieldVisitor& v) { t.VisitFields(v); };

// Holds the address of the field, not its value. The field must stay alive and in place for as
// long as the slot or a copy of it is used.
template <class T>
class RefSlotFor final : public RefSlot {
public:
    explicit RefSlotFor(Ref<T>& ref) : ref_(&ref) {}
    [[nodiscard]] Object* Get() const override { return ref_->get(); }
    bool SetFromObject(GameObject& target) override {
        if constexpr (std::is_same_v<T, GameObject>) {
            *ref_ = &target;
        } else {
            T* component = target.GetComponent<T>();
            if (!component) return false;
            *ref_ = component;
        }
        return true;
    }
    // Null, or an object of another type, clears the field, because the `dynamic_cast` then gives
    // null.
    void Set(Object* target) override { *ref_ = dynamic_cast<T*>(target); }
    // The slot that `Field` makes is a local variable, so a visitor that works later must keep a
    // copy like this one.
    [[nodiscard]] std::unique_ptr<RefSlot> Copy() const override { return std::make_unique<RefSlotFor>(*ref_); }

private:
    Ref<T>* ref_;
};

template <class T>
class AssetSlotFor final : public AssetSlot {
public:
    explicit AssetSlotFor(std::shared_ptr<T>& slot) : slot_(&slot) {}
    bool Load(const std::string& path) override {
        auto asset = Resources::Load<T>(path);
        // The field is assigned only after a successful load, so a failure leaves the old asset in
        // place.
        if (!asset) return false;
        *slot_ = std::move(asset);
        return true;
    }

private:
    std::shared_ptr<T>* slot_;
};

// Declared ahead because `Field` and `VisitSequence` call each other.
template <class Container>
void VisitSequence(FieldVisitor& v, std::string_view name, Container& items);

} // namespace detail

/// Visits one field of any serialisable kind: the scalars and vectors of `FieldVisitor`, other
/// integers, enums (by their number), `Ref<T>` (objects inside the same template or scene, or
/// a template), `std::shared_ptr<Asset type>` (by resource path), std::vector / std::array of
/// any of these, and structs with a `VisitFields(FieldVisitor&)` member.
template <class T>
void Field(FieldVisitor& v, std::string_view name, T& value) {
    if constexpr (std::is_enum_v<T>) {
        // The visitor has no overload for enums, so the number goes through a 64-bit local. It
        // starts with the current value, so a visitor that leaves it alone changes nothing.
        auto number = static_cast<std::int64_t>(value);
        v.Visit(name, number);
        value = static_cast<T>(number);
    } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, std::int32_t> &&
                         !std::is_same_v<T, std::int64_t>) {
        auto number = static_cast<std::int64_t>(value);
        v.Visit(name, number);
        value = static_cast<T>(number);
    } else if constexpr (detail::IsVector<T>::value || detail::IsArray<T>::value) {
        detail::VisitSequence(v, name, value);
    } else if constexpr (detail::IsRef<T>::value) {
        detail::RefSlotFor slot(value);
        v.VisitRef(name, slot);
    } else if constexpr (detail::IsSharedPtr<T>::value) {
        detail::AssetSlotFor slot(value);
        v.VisitAsset(name, slot);
    } else if constexpr (detail::HasVisitFields<T>) {
        if (v.BeginStruct(name)) {
            value.VisitFields(v);
            v.EndStruct();
        }
    } else {
        v.Visit(name, value);
    }
}

template <class Container>
void detail::VisitSequence(FieldVisitor& v, std::string_view name, Container& items) {
    std::size_t size = items.size();
    if (!v.BeginArray(name, size)) return;
    // Resizing comes before any element is visited, so slots copied during the loop point at the
    // final storage.
    if constexpr (IsVector<Container>::value) items.resize(size);
    // The second bound matters for `std::array`, which cannot grow: with four elements, a source
    // of six fills four, and a source of two leaves the last two as they were.
    for (std::size_t i = 0; i < size && i < items.size(); ++i) {
        v.BeginElement(i);
        Field(v, {}, items[i]);
        v.EndElement();
    }
    v.EndArray();
}

} // namespace engine
