#pragma once

#include <map>
#include <string>

namespace engine {

class Component;

/// How many components of each type have been created (awoken) since the process began; the
/// session report lists them. The counts live in the type records `GetComponent` reads
/// (`detail::ComponentType`), so counting a component looks nothing up. Main thread only.
class ComponentCensus {
public:
    /// Counts one more component of `component`'s dynamic type.
    static void Count(const Component& component);
    /// The counts by C++ type name (without namespaces of the game's own types: "Skater",
    /// "engine::Camera").
    [[nodiscard]] static std::map<std::string, long> ByTypeName();
};

} // namespace engine
