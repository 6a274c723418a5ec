/*
 * Collects screen meshes into shared arrays and replays them as few joined draws. Adding a mesh
 * copies its data, gives it a key for its texture and clip, and puts it in a layer above whatever
 * it must cover. Flushing sorts by layer and key, merges each run into a pooled mesh and hands
 * that to the draw callback. The entries hold offsets into the shared arrays, so these are filled
 * together and cleared together. Pending meshes need a final flush, and the pool is rewound once
 * per frame.
 */
#include "engine/render/ScreenMeshBatch.h"

#include <algorithm>
#include <numeric>

#include "engine/render/Mesh.h"

namespace engine {
namespace {

// Touching counts as overlapping: a shared edge may have pixels both cover.
bool Overlap(glm::vec2 aMin, glm::vec2 aMax, glm::vec2 bMin, glm::vec2 bMax) {
    return aMin.x <= bMax.x && bMin.x <= aMax.x && aMin.y <= bMax.y && bMin.y <= aMax.y;
}

} // namespace

bool ScreenMeshBatch::Joinable(const Mesh& mesh) {
    // Refusing empty meshes here is what lets Add read the first vertex without a check.
    if (!mesh.isReadable() || mesh.vertexCount() == 0) return false;
    for (const Mesh::SubMesh& s : mesh.subMeshes())
        if (s.topology != MeshTopology::Triangles) return false;
    return true;
}

std::size_t ScreenMeshBatch::KeyOf(const Texture* texture, const RectInt* clip) {
    // A null clip matches only a key without a clip. Keys are numbered in order of first use,
    // which also decides the draw order inside a layer.
    for (std::size_t k = 0; k < keys_.size(); ++k)
        if (keys_[k].texture == texture && keys_[k].clip.has_value() == (clip != nullptr) && (!clip || *keys_[k].clip == *clip))
            return k;
    keys_.push_back({texture, clip ? std::optional<RectInt>(*clip) : std::nullopt});
    return keys_.size() - 1;
}

void ScreenMeshBatch::Add(const Mesh& mesh, const Texture* texture, const RectInt* clip, const Draw& draw) {
    if (!Joinable(mesh)) {
        // Pending meshes go out first, so this one lands on top of them; later meshes start a
        // fresh batch and land on top of it.
        Flush(draw);
        draw(mesh, texture, clip);
        return;
    }
    Entry e;
    e.key = KeyOf(texture, clip);
    // Offsets are taken before the arrays grow, so they point at this mesh's first vertex and
    // index.
    e.firstVertex = vertices_.size();
    e.vertexCount = static_cast<std::size_t>(mesh.vertexCount());
    e.firstIndex = indices_.size();
    const auto& v = mesh.vertices();
    vertices_.insert(vertices_.end(), v.begin(), v.end());
    // What the device assumes of a missing channel: white, and the texture's corner.
    const auto& c = mesh.colors32();
    const auto& t = mesh.uv();
    for (std::size_t i = 0; i < e.vertexCount; ++i) {
        colors_.push_back(i < c.size() ? c[i] : Color32(255, 255, 255, 255));
        uv_.push_back(i < t.size() ? t[i] : glm::vec2(0));
    }
    for (const Mesh::SubMesh& s : mesh.subMeshes()) indices_.insert(indices_.end(), s.indices.begin(), s.indices.end());
    e.indexCount = indices_.size() - e.firstIndex;
    e.min = e.max = glm::vec2(v.front());
    for (const glm::vec3& p : v) {
        e.min = glm::min(e.min, glm::vec2(p));
        e.max = glm::max(e.max, glm::vec2(p));
    }
    if (clip) {
        // Only the visible part counts: a mesh overlapping another outside its clip need not move
        // to a later layer.
        e.min = glm::max(e.min, glm::vec2(clip->x, clip->y));
        e.max = glm::min(e.max, glm::vec2(clip->x + clip->width, clip->y + clip->height));
    }
    // Above every earlier mesh it overlaps: in that one's run when drawn with the same texture
    // and clip, else in a later layer.
    for (const Entry& earlier : entries_)
        if (Overlap(e.min, e.max, earlier.min, earlier.max))
            e.layer = std::max(e.layer, earlier.layer + (earlier.key == e.key ? 0 : 1));
    // Stored after the loop, so the mesh is not compared with itself. With x ranges 0..10 (texture
    // a), 5..15 (b) and 8..18 (a) the layers are 0, 1 and 2: the last mesh shares a key with the
    // first but must stay above b.
    entries_.push_back(e);
}

Mesh& ScreenMeshBatch::NextJoined() {
    // The pool holds pointers, so growing it leaves meshes handed out earlier in the frame where
    // they are.
    if (used_ == pool_.size()) pool_.push_back(std::make_unique<Mesh>("Overlay batch"));
    Mesh& mesh = *pool_[used_++];
    mesh.Clear();
    return mesh;
}

void ScreenMeshBatch::Flush(const Draw& draw) {
    if (entries_.empty()) return;
    std::vector<std::size_t> order(entries_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Meshes with equal layer and key may overlap, so the sort has to be stable to keep them in
    // the order they were added.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const Entry& x = entries_[a];
        const Entry& y = entries_[b];
        return x.layer != y.layer ? x.layer < y.layer : x.key < y.key;
    });
    for (std::size_t begin = 0; begin < order.size();) {
        const Entry& head = entries_[order[begin]];
        std::size_t end = begin + 1;
        while (end < order.size() && entries_[order[end]].layer == head.layer && entries_[order[end]].key == head.key) ++end;
        std::vector<glm::vec3> vertices;
        std::vector<Color32> colors;
        std::vector<glm::vec2> uv;
        std::vector<std::uint32_t> indices;
        for (std::size_t i = begin; i < end; ++i) {
            const Entry& e = entries_[order[i]];
            // Indices count from each mesh's own first vertex. After one quad the base is 4, so
            // the next quad's 0, 1, 2 become 4, 5, 6.
            const auto base = static_cast<std::uint32_t>(vertices.size());
            const auto from = static_cast<std::ptrdiff_t>(e.firstVertex);
            const auto count = static_cast<std::ptrdiff_t>(e.vertexCount);
            vertices.insert(vertices.end(), vertices_.begin() + from, vertices_.begin() + from + count);
            colors.insert(colors.end(), colors_.begin() + from, colors_.begin() + from + count);
            uv.insert(uv.end(), uv_.begin() + from, uv_.begin() + from + count);
            for (std::size_t k = e.firstIndex; k < e.firstIndex + e.indexCount; ++k) indices.push_back(base + indices_[k]);
        }
        // Advanced before the continue below, or a run without indices would loop forever. The
        // head reference stays valid because it points into the entries.
        begin = end;
        if (indices.empty()) continue;  // meshes without triangles draw nothing
        Mesh& joined = NextJoined();
        joined.SetVertices(std::move(vertices));
        joined.SetColors(std::move(colors));
        joined.SetUVs(std::move(uv));
        joined.SetTriangles(std::move(indices));
        const Key& key = keys_[head.key];
        // The clip pointer refers to this batch's key list, which is cleared at the end of the
        // flush; a callback that needs it longer must copy the rectangle.
        draw(joined, key.texture, key.clip ? &*key.clip : nullptr);
    }
    entries_.clear();
    keys_.clear();
    vertices_.clear();
    colors_.clear();
    uv_.clear();
    indices_.clear();
}

} // namespace engine
