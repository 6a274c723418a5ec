#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The 32 layer names of the project settings ("ProjectSettings/Physics", its "layers" array),
/// read once from the resource root.
class LayerNames {
public:
    /// The layer's number, or -1 for a name no layer has.
    [[nodiscard]] static int NameToLayer(std::string_view name);
    /// The name of layer 0 to 31; empty for an unnamed or invalid layer.
    [[nodiscard]] static std::string LayerToName(int layer);
};

} // namespace engine
