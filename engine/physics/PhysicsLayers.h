#pragma once
// The 32 named physics layers and which pairs of them collide.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

namespace engine {

/// The project's layer table and collision matrix, with the world defaults that
/// live beside them in "ProjectSettings/Physics.json".
class PhysicsLayers {
public:
    static constexpr int kLayerCount = 32;
    /// Every layer but "Ignore Raycast" (layer 2): the mask queries use by default.
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;

    /// The built-in table: "Default", "TransparentFX", "Ignore Raycast", "Water", "UI",
    /// every pair colliding, gravity (0, -9.81, 0).
    PhysicsLayers();

    /// Reads a settings file. Throws std::runtime_error naming the file and the
    /// fault when it is missing, is not JSON, or names an unknown layer.
    [[nodiscard]] static PhysicsLayers Load(const std::filesystem::path& file);
    /// Parses settings text (the same format as Load).
    [[nodiscard]] static PhysicsLayers Parse(std::string_view json);

    /// Layer number of a name, or -1 when no layer has that name.
    [[nodiscard]] int NameToLayer(std::string_view name) const;
    /// Name of a layer, or "" for an unnamed or out-of-range layer.
    [[nodiscard]] const std::string& LayerToName(int layer) const;

    /// Whether colliders on these two layers touch. Out-of-range layers never do.
    [[nodiscard]] bool Collides(int a, int b) const;
    /// Switches collision of a pair of layers; the matrix stays symmetric.
    void SetCollides(int a, int b, bool collides);
    /// Bit mask of the layers that `layer` collides with.
    [[nodiscard]] std::uint32_t CollisionMask(int layer) const;

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};  ///< metres/s²
    bool queriesHitTriggers = true;         ///< default trigger interaction of queries

private:
    std::array<std::string, kLayerCount> names_;
    std::array<std::uint32_t, kLayerCount> masks_;
};

}  // namespace engine
