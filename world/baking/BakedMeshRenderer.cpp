/*
 * Draws a baked mesh through an ordinary filter and renderer on a new child, which belongs to the
 * parent's hierarchy; the returned pointer is only borrowed.
 */
#include "world/baking/BakedMeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

engine::MeshRenderer* CreateBakedMeshRenderer(engine::Transform& parent, std::shared_ptr<engine::Mesh> mesh,
                                              std::shared_ptr<engine::Material> renderMaterial, const std::string& name) {
    // Made in place at the parent's origin: no trip through the scene's roots.
    engine::GameObject* object = engine::GameObject::Create(name, &parent);
    object->AddComponent<engine::MeshFilter>(std::move(mesh));
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    renderer->shadowCastingMode = engine::ShadowCastingMode::Off;
    renderer->useLightProbes = false;
    renderer->useReflectionProbes = false;
    // Set as the shared material, so all bakes of one group can draw with the same material object
    // instead of copies.
    renderer->SetSharedMaterial(std::move(renderMaterial));
    return renderer;
}
