/*
 * Fetches the mesh from the same object's `MeshFilter` at each call and stores no copy, so a
 * replaced mesh shows up in the next bounds query or draw.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"

namespace engine {

const Mesh* MeshRenderer::mesh() const {
    auto* filter = gameObject().GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Mesh* m = mesh();
    // Without a mesh the base class's bounds stand in.
    return m ? WorldBounds(m->bounds()) : Renderer::bounds();
}

} // namespace engine

namespace engine {

const Mesh* MeshRenderer::PrepareDraw(const Camera& camera, glm::mat4& model) {
    (void)camera;
    model = transform().localToWorldMatrix();
    return mesh();
}

} // namespace engine
