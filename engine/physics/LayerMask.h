#pragma once
// Layer names and masks.

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine {

/// Layer names and masks from the project's physics settings.
class LayerMask {
public:
    /// The layer of a name, or -1.
    [[nodiscard]] static int NameToLayer(std::string_view name);
    [[nodiscard]] static std::string_view LayerToName(int layer);
    /// The mask of every named layer that exists (unknown names add nothing).
    [[nodiscard]] static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
