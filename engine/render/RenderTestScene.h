#pragma once
// Small scene builders for the render tests. Header-only; not part of the library.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace engine::testing {

/// A cube of edge 1 centred on the origin, 24 vertices with normals and white colours.
inline std::shared_ptr<Mesh> MakeCube(Color32 color = {255, 255, 255, 255}) {
    auto mesh = std::make_shared<Mesh>("Cube");
    std::vector<glm::vec3> v, n;
    std::vector<std::uint32_t> idx;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float sign : {1.0f, -1.0f}) {
            const glm::vec3 nn = axes[a] * sign, u = axes[(a + 1) % 3], w = axes[(a + 2) % 3];
            const auto base = static_cast<std::uint32_t>(v.size());
            for (glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
                v.push_back(0.5f * (nn + u * c.x + w * c.y));
                n.push_back(nn);
            }
            for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + i);
        }
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetColors(std::vector<Color32>(24, color));
    mesh->SetTriangles(std::move(idx));
    mesh->RecalculateBounds();
    return mesh;
}

/// An object with a mesh filter and renderer at `position`.
inline MeshRenderer* MakeMeshObject(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                                    glm::vec3 position = glm::vec3(0), int layer = 0) {
    auto* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->transform().SetPosition(position);
    go->AddComponent<MeshFilter>(std::move(mesh));
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::move(mat));
    return r;
}

} // namespace engine::testing
