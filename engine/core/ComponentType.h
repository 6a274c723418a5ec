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

/// One concrete component type: its exact type; per query id, whether it is a `T` (0 not yet
/// known, 1 yes, 2 no, 3 ask a dynamic_cast), an answer learnt once per pair of types and then
/// read with one load, so `GetComponent` walks no RTTI on the hot path; and the census of the
/// components of this type that woke.
struct ComponentType {
    explicit constexpr ComponentType(const std::type_info& t) : exact(t) {}
    const std::type_info& exact;
    std::atomic<std::uint8_t> isA[kMaxComponentQueries]{};
    long awoken = 0;                      ///< components of exactly this type that woke (main thread)
    ComponentType* nextAwoken = nullptr;  ///< the census's list of the types with awoken > 0
};

/// The records, made before any code runs (no guard on the hot path).
template <class T> inline constinit ComponentType componentTypeRecord{typeid(T)};

/// The record of concrete component type `T`.
template <class T> ComponentType& ComponentTypeOf() { return componentTypeRecord<T>; }

} // namespace engine::detail
