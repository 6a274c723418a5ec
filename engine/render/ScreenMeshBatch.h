#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/math/Color.h"
#include "engine/render/RectInt.h"

namespace engine {

class Mesh;
class Texture;

/// Joins the overlay meshes of one overlay that share a texture and a clip rectangle into one
/// mesh, so a screen of sprites and texts is a few draws. A mesh may be drawn earlier than one
/// handed in before it only when the two do not overlap on screen: whatever two meshes both
/// cover is drawn in the order given, so the picture is the same as drawing them one by one.
/// A mesh joins when it is readable and all its sub-meshes are triangles; any other mesh sends
/// what is pending to be drawn and is drawn alone after it. The arrays are copied as meshes are
/// added, so a mesh may be freed straight after it was handed in (the canvas's meshes of one
/// frame are).
class ScreenMeshBatch {
public:
    using Draw = std::function<void(const Mesh& mesh, const Texture* texture, const RectInt* clip)>;

    /// Adds `mesh` to what is pending; a mesh that cannot join is drawn through `draw` at once,
    /// after everything pending.
    void Add(const Mesh& mesh, const Texture* texture, const RectInt* clip, const Draw& draw);
    /// Draws everything pending through `draw`, one call per run.
    void Flush(const Draw& draw);
    /// At the start of a frame: this frame's joined meshes reuse last frame's storage.
    void BeginFrame() { used_ = 0; }

private:
    /// One mesh handed in: its copied arrays, what it is drawn with, where it lands on screen.
    struct Entry {
        std::size_t firstVertex = 0, vertexCount = 0;
        std::size_t firstIndex = 0, indexCount = 0;
        std::size_t key = 0;  // index into keys_
        int layer = 0;        // runs of one layer and key are drawn together, layers in order
        glm::vec2 min{0.0f}, max{0.0f};
    };
    struct Key {
        const Texture* texture = nullptr;
        std::optional<RectInt> clip;
    };

    [[nodiscard]] static bool Joinable(const Mesh& mesh);
    [[nodiscard]] std::size_t KeyOf(const Texture* texture, const RectInt* clip);
    [[nodiscard]] Mesh& NextJoined();

    std::vector<Entry> entries_;
    std::vector<Key> keys_;
    std::vector<glm::vec3> vertices_;
    std::vector<Color32> colors_;
    std::vector<glm::vec2> uv_;
    std::vector<std::uint32_t> indices_;  // each entry's own, from 0
    std::vector<std::unique_ptr<Mesh>> pool_;  // the joined meshes, one per run of a frame
    std::size_t used_ = 0;
};

} // namespace engine
