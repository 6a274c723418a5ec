#pragma once

#include <memory>

#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"
#include "engine/render/Mesh.h"

namespace engine {

/// Holds the mesh that the object's `MeshRenderer` draws.
class MeshFilter final : public Serializable<MeshFilter, Component> {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> mesh) : sharedMesh(std::move(mesh)) {}

    std::shared_ptr<Mesh> sharedMesh;

    void VisitFields(FieldVisitor& v) { Field(v, "mesh", sharedMesh); }
};

} // namespace engine
