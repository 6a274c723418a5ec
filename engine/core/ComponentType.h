#pragma once

#include <atomic>
#include <cstdint>
#include <typeinfo>

namespace engine::detail {

/// How many component types `GetComponent<T>` can tell apart by number; queries past it fall back
/// to a dynamic_cast.
inline constexpr int kMaxComponentQueries = 512;

/// The next query id; each type asked for gets one at its first query.
int NextComponentQuery();

/// The numeric id of `T` as a query of `GetComponent<T>`.
template <class T> int ComponentQuery() {
    static const int id = NextComponentQuery();
    return id;
}

/// One concrete component type: its exact type and, per query id, whether it is a `T` (0 not yet
/// known, 1 yes, 2 no, 3 ask a dynamic_cast). An answer is learnt once per pair of types and then
/// read with one load, so `GetComponent` walks no RTTI on the hot path.
struct ComponentType {
    explicit ComponentType(const std::type_info& t) : exact(t) {}
    const std::type_info& exact;
    std::atomic<std::uint8_t> isA[kMaxComponentQueries]{};
};

/// The record of concrete component type `T`.
template <class T> ComponentType& ComponentTypeOf() {
    static ComponentType type(typeid(T));
    return type;
}

} // namespace engine::detail
