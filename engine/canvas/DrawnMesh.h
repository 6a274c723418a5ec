#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/canvas/MeshInputs.h"
#include "engine/canvas/VertexHelper.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace engine {

class Camera;
class Mesh;

/// What the canvas drew for one graphic last, and what from: the graphic's own mesh (local
/// space) with the inputs it was built from, and the screen mesh made of it with the pose,
/// colour and view it was made with. Kept on the graphic, so a frame in which none of them
/// changed draws the same screen mesh again, and a frame that only moved or faded the graphic
/// updates the screen mesh without building the graphic's mesh again. A copy (a cloned
/// graphic) starts empty.
struct DrawnMesh {
    DrawnMesh() = default;
    DrawnMesh(const DrawnMesh&) {}
    DrawnMesh& operator=(const DrawnMesh&) { return *this; }

    bool built = false;
    MeshInputs inputs;
    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;

    glm::mat4 world{1.0f};
    Color color;  ///< tint × the groups' alpha
    Color global;
    const Camera* camera = nullptr;  ///< seen through (null for overlays); only compared
    glm::mat4 view{1.0f};            ///< the camera's projection × world-to-camera
    Rect pixels;                     ///< the camera's pixel rect
    std::shared_ptr<Mesh> mesh;  ///< null while the graphic's mesh is empty
    /// The collection that last put `mesh` in the draw list, and where.
    std::uint64_t listedIn = 0;
    std::size_t listIndex = 0;
};

} // namespace engine
