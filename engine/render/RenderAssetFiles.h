#pragma once

#include <filesystem>
#include <memory>

namespace engine {

class Material;
class Mesh;
class Texture2D;

/// Reading the render assets' files (content/README.md lists the extensions). Each throws
/// `LoadError` naming the file and the field when a file exists but is malformed.
///
/// Material (".json"): {"shader": name, "color": [r, g, b, a], "mainTexture": resource path,
/// "mainTextureScale": [x, y], "mainTextureOffset": [x, y], "colors": {property: colour},
/// "floats": {property: number}, "textures": {property: resource path}}; every member optional.
///
/// Mesh (".json"): {"vertices": [[x, y, z]...], "colors": [[r, g, b, a]...] (0..1),
/// "normals": [...], "uv": [[u, v]...], "subMeshes": [{"topology": "Triangles"|"Lines"|"Points",
/// "indices": [...]}...]} or "triangles": [...] for one sub-mesh; a skinned mesh adds
/// "boneWeights": [[[b0, b1, b2, b3], [w0, w1, w2, w3]]...] (one per vertex) and "bindposes":
/// [[16 numbers, column-major]...] (one per bone). Bounds are recomputed unless "bounds":
/// {"center", "size"} gives them (a skinned mesh's bounds in its root bone's space).
namespace RenderAssetFiles {
[[nodiscard]] std::shared_ptr<Material> ReadMaterial(const std::filesystem::path& file);
[[nodiscard]] std::shared_ptr<Mesh> ReadMesh(const std::filesystem::path& file);
/// PNG or JPEG; throws `LoadError` for a file that is not a readable image.
[[nodiscard]] std::shared_ptr<Texture2D> ReadTexture(const std::filesystem::path& file);
} // namespace RenderAssetFiles

/// Registers the render loaders with `Resources` and the render components with
/// `TypeRegistry` (called before main through zs_register_types).
void RegisterRenderTypes();

} // namespace engine
