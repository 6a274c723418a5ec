/*
 * Cuts a sorted draw list into runs that can each be drawn with one call. Split walks the list
 * once and tries to extend only the last batch, so items that could share a call must already be
 * neighbours. A batch is a start index and a count into that same list, so the list has to stay
 * unchanged while its batches are in use.
 */
#include "engine/render/DrawBatch.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {

bool Opaque(const DrawItem& item) { return item.material->renderQueue() < 3000; }

const Material* Look(const DrawItem& item) { return item.look ? item.look : item.material; }

bool SameMesh(const DrawItem& a, const DrawItem& b) { return a.identity() == b.identity() && a.subMesh == b.subMesh; }

// Joining reads the vertex arrays on the CPU, so a mesh whose arrays were released does not
// qualify, however small it is.
bool Joinable(const DrawItem& item) {
    return item.mesh->isReadable() && item.mesh->vertexCount() <= DrawBatch::kJoinVertexLimit &&
           item.mesh->GetTopology(item.subMesh) == MeshTopology::Triangles;
}

} // namespace

bool DrawBatch::SameLook(const Material& a, const Material& b) {
    if (&a == &b) return true;
    return a.shaderName() == b.shaderName() && a.renderQueue() == b.renderQueue() && a.color() == b.color() &&
           a.mainTexture() == b.mainTexture() && a.mainTextureScale() == b.mainTextureScale() &&
           a.mainTextureOffset() == b.mainTextureOffset();
}

std::vector<DrawBatch> DrawBatch::Split(const std::vector<DrawItem>& items) {
    std::vector<DrawBatch> batches;
    int joinedVertices = 0;  // of the last batch, were it joined
    bool allJoinable = false;  // every item of the last batch
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (!batches.empty()) {
            DrawBatch& last = batches.back();
            const DrawItem& head = items[last.first];
            // Materials are compared by pointer, not by content: two equal materials still split
            // the run unless both items carry the same look.
            if (Opaque(item) && Look(head) == Look(item)) {
                // Copies of one mesh stay instanced until another mesh of the material joins them.
                if (!last.joined && SameMesh(head, item)) {
                    ++last.count;
                    joinedVertices += item.mesh->vertexCount();
                    allJoinable = allJoinable && Joinable(item);
                    continue;
                }
                // Joining converts the whole run, so the earlier items must qualify too and their
                // vertices already count. Meshes of 4, 4 and 6 vertices bring the total to 4, 8
                // and then 14, giving one joined batch of three.
                if (allJoinable && Joinable(item) && joinedVertices + item.mesh->vertexCount() <= kJoinedVertexBudget) {
                    last.joined = true;
                    ++last.count;
                    joinedVertices += item.mesh->vertexCount();
                    continue;
                }
            }
        }
        batches.push_back({i, 1, false});
        joinedVertices = item.mesh->vertexCount();
        // A blended first item leaves this false, so nothing can be joined to it later.
        allJoinable = Opaque(item) && Joinable(item);
    }
    return batches;
}

std::int64_t DrawBatch::Triangles(const std::vector<DrawItem>& items, const DrawBatch& batch) {
    std::int64_t triangles = 0;
    for (std::size_t i = batch.first; i < batch.first + batch.count; ++i)
        if (items[i].mesh->GetTopology(items[i].subMesh) == MeshTopology::Triangles)
            triangles += static_cast<std::int64_t>(items[i].mesh->GetIndices(items[i].subMesh).size() / 3);
    return triangles;
}

} // namespace engine
