#pragma once

#include <memory>

#include "engine/core/Cloneable.h"
#include "engine/render/Mesh.h"

namespace engine {

/// Holds the mesh that the object's `MeshRenderer` draws.
class MeshFilter final : public Cloneable<MeshFilter, Component> {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> mesh) : sharedMesh(std::move(mesh)) {}

    std::shared_ptr<Mesh> sharedMesh;
};

} // namespace engine
