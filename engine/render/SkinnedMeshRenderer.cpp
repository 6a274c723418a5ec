/*
 * Poses a mesh by its bones on the CPU and offers the result to the render device. Drawing happens
 * in two steps: preparing returns the shared rest mesh with a model matrix, and a device that
 * really draws then calls Deform to fill this renderer's own pose mesh. Baked vertices are already
 * in world space, which is why the matrix for a readable mesh is the identity.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/resources/Fields.h"
#include "engine/render/Mesh.h"

namespace engine {

std::vector<glm::mat4> SkinnedMeshRenderer::SkinMatrices() const {
    // Requires a shared mesh; BakeMesh returns before calling this when there is none.
    const auto& bind = sharedMesh->bindposes();
    std::vector<glm::mat4> m(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        // A missing bone stands where it stood when bound, relative to the renderer: its
        // vertices keep their rest pose at the renderer (a part shown without its skeleton).
        const Transform* bone = bones[i].get();
        if (!bone) m[i] = transform().localToWorldMatrix();
        else m[i] = i < bind.size() ? bone->localToWorldMatrix() * bind[i] : bone->localToWorldMatrix();
    }
    return m;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
    if (!sharedMesh) {
        out.Clear();
        return;
    }
    const Mesh& src = *sharedMesh;
    const auto& v = src.vertices();
    const auto& n = src.normals();
    const auto& w = src.boneWeights();
    const std::vector<glm::mat4> skin = SkinMatrices();
    const glm::mat4 self = transform().localToWorldMatrix();
    std::vector<glm::vec3> pos(v.size()), nor(n.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Starts at zero because the bones' matrices are added up. Weights of 0.5 on an unmoved
        // bone and on one moved by 1 in x shift the vertex by 0.5. Weights are used as given, so
        // they should sum to 1.
        glm::mat4 m(0.0f);
        if (i < w.size() && !skin.empty()) {
            for (int k = 0; k < 4; ++k) {
                const int b = w[i].boneIndex[static_cast<std::size_t>(k)];
                const float wt = w[i].weight[static_cast<std::size_t>(k)];
                // Unused slots and indices outside the bone list add nothing.
                if (wt != 0.0f && b >= 0 && static_cast<std::size_t>(b) < skin.size()) m += skin[static_cast<std::size_t>(b)] * wt;
            }
        } else {
            m = self;
        }
        // With w = 1 the position takes the translation; the normal below uses w = 0 and takes
        // only rotation and scale.
        pos[i] = glm::vec3(m * glm::vec4(v[i], 1.0f));
        if (i < n.size()) {
            const glm::vec3 t = glm::vec3(m * glm::vec4(n[i], 0.0f));
            const float len = glm::length(t);
            // A normal that collapses to zero length keeps its rest direction, which avoids
            // dividing by zero.
            nor[i] = len > 0.0f ? t / len : n[i];
        }
    }
    out.Clear();
    out.SetName(src.name());
    out.SetVertices(std::move(pos));
    out.SetNormals(std::move(nor));
    out.SetColors(src.colors32());
    out.SetUVs(src.uv());
    for (int s = 0; s < src.subMeshCount(); ++s) out.SetIndices(src.GetIndices(s), src.GetTopology(s), s);
    out.RecalculateBounds();
}

Bounds SkinnedMeshRenderer::bounds() const {
    if (!sharedMesh) return Renderer::bounds();
    // Without a root bone the bounds follow the renderer. The bones' poses are not looked at.
    const Transform& root = rootBone ? *rootBone : transform();
    return TransformBounds(root.localToWorldMatrix(), sharedMesh->bounds());
}

const Mesh* SkinnedMeshRenderer::PrepareDraw(const Camera& camera, glm::mat4& model) {
    (void)camera;
    if (!sharedMesh) return nullptr;
    // Unreadable: nothing to skin, the uploaded rest pose is drawn where the renderer stands.
    // Readable: the pose is built in world space, by the device that draws it.
    model = sharedMesh->isReadable() ? glm::mat4(1.0f) : transform().localToWorldMatrix();
    return sharedMesh.get();
}

Mesh* SkinnedMeshRenderer::deformTarget() {
    // Null tells the caller there is nothing to deform, matching the unreadable case in
    // PrepareDraw.
    return sharedMesh && sharedMesh->isReadable() ? pose_.mesh.get() : nullptr;
}

void SkinnedMeshRenderer::Deform() { BakeMesh(*pose_.mesh); }

void SkinnedMeshRenderer::VisitFields(FieldVisitor& v) {
    VisitRendererFields(v);
    Field(v, "mesh", sharedMesh);
    Field(v, "bones", bones);
    Field(v, "rootBone", rootBone);
}

} // namespace engine
