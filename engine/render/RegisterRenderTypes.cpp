/*
 * Tells the resource system which reader serves which asset type and file extension, and the type
 * registry which component class belongs to which name. Both must be in place before assets or
 * templates that rely on them are loaded.
 */
#include "engine/render/Camera.h"
#include "engine/render/LODGroup.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/Projector.h"
#include "engine/render/RenderAssetFiles.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TrailRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TypeRegistry.h"

namespace engine {

void RegisterRenderTypes() {
    for (const char* ext : {".png", ".jpg", ".jpeg"}) {
        // Images are registered under both the concrete and the base type, so a request for either
        // one finds a reader.
        Resources::RegisterLoader<Texture2D>(ext, [](const auto& file) { return RenderAssetFiles::ReadTexture(file); });
        Resources::RegisterLoader<Texture>(ext, [](const auto& file) { return RenderAssetFiles::ReadTexture(file); });
    }
    // Materials and meshes share one extension; the requested type, not the file name, chooses the
    // reader.
    Resources::RegisterLoader<Material>(".json", [](const auto& file) { return RenderAssetFiles::ReadMaterial(file); });
    Resources::RegisterLoader<Mesh>(".json", [](const auto& file) { return RenderAssetFiles::ReadMesh(file); });

    // These strings are what templates write as a component's "type", so changing one breaks the
    // files that use it.
    TypeRegistry::RegisterComponent<MeshFilter>("MeshFilter");
    TypeRegistry::RegisterComponent<MeshRenderer>("MeshRenderer");
    TypeRegistry::RegisterComponent<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    TypeRegistry::RegisterComponent<Camera>("Camera");
    TypeRegistry::RegisterComponent<Light>("Light");
    TypeRegistry::RegisterComponent<LODGroup>("LODGroup");
    TypeRegistry::RegisterComponent<ParticleSystem>("ParticleSystem");
    TypeRegistry::RegisterComponent<ParticleSystemRenderer>("ParticleSystemRenderer");
    TypeRegistry::RegisterComponent<TrailRenderer>("TrailRenderer");
    TypeRegistry::RegisterComponent<Projector>("Projector");
    TypeRegistry::RegisterComponent<LensFlare>("LensFlare");
}

} // namespace engine
