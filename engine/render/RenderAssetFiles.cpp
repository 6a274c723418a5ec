/*
 * Parses material and mesh JSON and image files into render assets, reporting malformed content as
 * a LoadError. Root supplies the top-level object, and small converters then check and convert
 * single values. The converters used for arrays share one signature, so Array can apply any of
 * them to a list. For a mesh the vertices come first, because the per-vertex channels and the
 * indices are checked against their count. An asset is handed out only at the end, so a failed
 * read leaves no half-filled one with the caller.
 */
#include "engine/render/RenderAssetFiles.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/LoadError.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

using nlohmann::json;

// Being noreturn, it lets callers write a check as a single line and use the value straight
// afterwards.
[[noreturn]] void Fail(const std::filesystem::path& file, std::string_view field, std::string_view why) {
    throw LoadError(fmt::format("{}: field '{}': {}", file.string(), field, why));
}

// The length must match exactly: [0, 0] is refused by Vec<3> instead of being padded with a zero.
template <int N>
glm::vec<N, float> Vec(const json& j, const std::filesystem::path& file, std::string_view field) {
    if (!j.is_array() || j.size() != N) Fail(file, field, fmt::format("expected {} numbers", N));
    glm::vec<N, float> v;
    for (int i = 0; i < N; ++i) {
        if (!j[static_cast<std::size_t>(i)].is_number()) Fail(file, field, "expected numbers");
        v[i] = j[static_cast<std::size_t>(i)].get<float>();
    }
    return v;
}

Color ColorOf(const json& j, const std::filesystem::path& file, std::string_view field) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) Fail(file, field, "expected [r, g, b] or [r, g, b, a]");
    for (const auto& x : j)
        if (!x.is_number()) Fail(file, field, "expected numbers");
    // A missing alpha means opaque: [1, 0.5, 0.25] becomes (1, 0.5, 0.25, 1).
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}

std::shared_ptr<Texture> TextureAt(const json& j, const std::filesystem::path& file, std::string_view field) {
    if (!j.is_string()) Fail(file, field, "expected a resource path");
    // Loads through Resources, not by reading the file directly, so the material refers to the
    // same texture other users of that path get.
    auto tex = Resources::Load<Texture2D>(j.get<std::string>());
    // Load returns null when nothing exists at the path. A material that names a texture needs it,
    // so here that becomes an error.
    if (!tex) Fail(file, field, fmt::format("no texture '{}'", j.get<std::string>()));
    return tex;
}

json Root(const std::filesystem::path& file) {
    json root = Resources::ReadJson(file);
    // Without this check a file holding a list would pass as an asset with no members, since
    // contains() is simply false for anything but an object.
    if (!root.is_object()) throw LoadError(fmt::format("{}: expected a JSON object", file.string()));
    return root;
}

template <class T, class F>
std::vector<T> Array(const json& root, const char* field, const std::filesystem::path& file, F&& each) {
    std::vector<T> out;
    // A missing field and an empty list give the same result, which leaves it to the caller to
    // decide whether empty is allowed. The test must also come before the lookup, because
    // operator[] on a const json requires the key to exist.
    if (!root.contains(field)) return out;
    const json& a = root[field];
    if (!a.is_array()) Fail(file, field, "expected an array");
    out.reserve(a.size());
    for (const auto& item : a) out.push_back(each(item, file, field));
    return out;
}

/// [[bone, bone, bone, bone], [weight, weight, weight, weight]]: up to four influences.
BoneWeight BoneWeightOf(const json& j, const std::filesystem::path& file, std::string_view field) {
    // Both lists need exactly four entries, so a vertex with fewer influences fills the rest with
    // weight 0.
    if (!j.is_array() || j.size() != 2 || !j[0].is_array() || !j[1].is_array() || j[0].size() != 4 || j[1].size() != 4)
        Fail(file, field, "expected [[4 bone indices], [4 weights]]");
    BoneWeight w;
    for (std::size_t k = 0; k < 4; ++k) {
        // The parser stores negative and fractional numbers as other kinds, so an index of -1 or
        // 1.5 fails here, while weights may be any number.
        if (!j[0][k].is_number_unsigned() || !j[1][k].is_number()) Fail(file, field, "expected indices and numbers");
        w.boneIndex[k] = j[0][k].get<int>();
        w.weight[k] = j[1][k].get<float>();
    }
    return w;
}

/// 16 numbers, column by column (glm's order).
glm::mat4 MatrixOf(const json& j, const std::filesystem::path& file, std::string_view field) {
    if (!j.is_array() || j.size() != 16) Fail(file, field, "expected 16 numbers");
    glm::mat4 m;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            // Entries 12 to 14 are the translation: entry 13 is c = 3, r = 1 and lands in m[3][1].
            const json& x = j[static_cast<std::size_t>(c * 4 + r)];
            if (!x.is_number()) Fail(file, field, "expected numbers");
            m[c][r] = x.get<float>();
        }
    return m;
}

} // namespace

std::shared_ptr<Material> RenderAssetFiles::ReadMaterial(const std::filesystem::path& file) {
    const json root = Root(file);
    auto m = std::make_shared<Material>();
    if (root.contains("shader")) {
        if (!root["shader"].is_string()) Fail(file, "shader", "expected a shader name");
        m->SetShader(root["shader"].get<std::string>());
    }
    if (root.contains("color")) m->SetColor(ColorOf(root["color"], file, "color"));
    if (root.contains("mainTexture")) m->SetMainTexture(TextureAt(root["mainTexture"], file, "mainTexture"));
    if (root.contains("mainTextureScale")) m->SetMainTextureScale(Vec<2>(root["mainTextureScale"], file, "mainTextureScale"));
    if (root.contains("mainTextureOffset"))
        m->SetMainTextureOffset(Vec<2>(root["mainTextureOffset"], file, "mainTextureOffset"));
    // Walks an object of named properties and hands each entry to apply with a dotted name, so a
    // bad value is reported as "floats._Glow" and not just "floats". A missing object is skipped.
    auto table = [&](const char* field, auto&& apply) {
        if (!root.contains(field)) return;
        if (!root[field].is_object()) Fail(file, field, "expected an object");
        for (const auto& [key, value] : root[field].items()) apply(key, value, fmt::format("{}.{}", field, key));
    };
    table("colors", [&](const std::string& k, const json& v, const std::string& f) { m->SetColor(k, ColorOf(v, file, f)); });
    table("floats", [&](const std::string& k, const json& v, const std::string& f) {
        if (!v.is_number()) Fail(file, f, "expected a number");
        m->SetFloat(k, v.get<float>());
    });
    table("textures", [&](const std::string& k, const json& v, const std::string& f) { m->SetTexture(k, TextureAt(v, file, f)); });
    return m;
}

std::shared_ptr<Mesh> RenderAssetFiles::ReadMesh(const std::filesystem::path& file) {
    const json root = Root(file);
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(Array<glm::vec3>(root, "vertices", file, Vec<3>));
    const auto count = static_cast<std::size_t>(mesh->vertexCount());
    // Size 0 passes because these channels are optional; otherwise the count must match. One
    // vertex with two normals fails.
    auto channel = [&](const char* field, std::size_t size) {
        if (size != 0 && size != count) Fail(file, field, "needs one entry per vertex");
    };
    auto colors = Array<Color>(root, "colors", file, ColorOf);
    channel("colors", colors.size());
    mesh->SetColors(colors);
    auto normals = Array<glm::vec3>(root, "normals", file, Vec<3>);
    channel("normals", normals.size());
    mesh->SetNormals(std::move(normals));
    auto uv = Array<glm::vec2>(root, "uv", file, Vec<2>);
    channel("uv", uv.size());
    mesh->SetUVs(std::move(uv));
    auto indices = [&](const json& a, const std::string& field) {
        if (!a.is_array()) Fail(file, field, "expected an array of indices");
        std::vector<std::uint32_t> out;
        for (const auto& i : a) {
            // Compared at 64 bits before narrowing: 4294967296 would otherwise wrap to 0 and pass
            // as valid. With 3 vertices the highest index allowed is 2.
            if (!i.is_number_unsigned() || i.get<std::uint64_t>() >= count) Fail(file, field, "index out of range");
            out.push_back(i.get<std::uint32_t>());
        }
        return out;
    };
    if (root.contains("triangles")) mesh->SetTriangles(indices(root["triangles"], "triangles"));
    if (root.contains("subMeshes")) {
        if (!root["subMeshes"].is_array()) Fail(file, "subMeshes", "expected an array");
        int s = 0;
        for (const auto& sm : root["subMeshes"]) {
            const std::string field = fmt::format("subMeshes[{}]", s);
            if (!sm.is_object()) Fail(file, field, "expected an object");
            MeshTopology topology = MeshTopology::Triangles;
            if (sm.contains("topology")) {
                // A topology that is not a string becomes empty text, which matches no name and
                // ends in the same error as an unknown one. Leaving the member out keeps
                // Triangles.
                const std::string t = sm["topology"].is_string() ? sm["topology"].get<std::string>() : "";
                if (t == "Lines") topology = MeshTopology::Lines;
                else if (t == "Points") topology = MeshTopology::Points;
                else if (t != "Triangles") Fail(file, field + ".topology", "expected Triangles, Lines or Points");
            }
            // An entry without indices still takes its slot as an empty sub-mesh, so the ones
            // after it keep their numbers.
            mesh->SetIndices(sm.contains("indices") ? indices(sm["indices"], field + ".indices") : std::vector<std::uint32_t>{},
                             topology, s);
            ++s;
        }
    }
    mesh->SetBoneWeights(Array<BoneWeight>(root, "boneWeights", file, BoneWeightOf));
    channel("boneWeights", mesh->boneWeights().size());
    mesh->SetBindposes(Array<glm::mat4>(root, "bindposes", file, MatrixOf));
    // Runs after both arrays are read, as it needs the number of bind poses. Slots with weight 0
    // are checked too, so a mesh with bone weights needs at least one bind pose.
    for (const BoneWeight& w : mesh->boneWeights())
        for (const int b : w.boneIndex)
            if (static_cast<std::size_t>(b) >= mesh->bindposes().size()) Fail(file, "boneWeights", "bone index without a bind pose");
    // Computed from the vertices first, then replaced if the file gives its own box.
    mesh->RecalculateBounds();
    if (root.contains("bounds")) {
        const json& b = root["bounds"];
        if (!b.is_object() || !b.contains("center") || !b.contains("size")) Fail(file, "bounds", "expected {center, size}");
        mesh->SetBounds(Bounds(Vec<3>(b["center"], file, "bounds.center"), Vec<3>(b["size"], file, "bounds.size")));
    }
    return mesh;
}

std::shared_ptr<Texture2D> RenderAssetFiles::ReadTexture(const std::filesystem::path& file) {
    std::string error;
    // The loader signals failure with null and a reason in error; both are turned into the
    // exception the other readers throw.
    auto tex = Texture2D::LoadFromFile(file, &error);
    if (!tex) throw LoadError(fmt::format("{}: not a readable image: {}", file.string(), error));
    return tex;
}

} // namespace engine
