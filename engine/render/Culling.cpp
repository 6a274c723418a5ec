/*
 * Picks the renderers a camera draws. Each enabled LOD group first marks the renderers of its
 * unchosen levels with the number of the current pass; the enabled renderers are then filtered by
 * that mark, layer, cull distance and frustum. The pass number is shared by all cameras and rises
 * with each call, so old marks lapse without being cleared.
 */
#include "engine/render/Culling.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Renderer.h"

namespace engine {

std::array<glm::vec4, 6> Culling::FrustumPlanes(const glm::mat4& m) {
    // GLM indexes by column first, so these gather the matrix rows.
    const glm::vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const glm::vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const glm::vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const glm::vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
    // A clip-space point is inside when each of x, y and z lies between -w and w; each sum or
    // difference of rows is one such bound, in the order left, right, bottom, top, near, far.
    std::array<glm::vec4, 6> p{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (auto& plane : p) plane /= glm::length(glm::vec3(plane));
    return p;
}

bool Culling::Intersects(const std::array<glm::vec4, 6>& planes, const Bounds& box) {
    for (const auto& p : planes) {
        const glm::vec3 n(p);
        // The box's reach along the normal. Only a box wholly behind one plane is rejected, so one
        // just outside a frustum corner can still pass.
        const float r = glm::dot(glm::abs(n), box.extents);
        if (glm::dot(n, box.center) + p.w < -r) return false;
    }
    return true;
}

void Culling::CollectVisible(const Camera& camera, std::vector<Renderer*>& out) {
    out.clear();
    // The renderers the LOD groups leave out carry this pass's number; a later group may take
    // one back (a renderer in the chosen level draws even if another level has it too).
    static std::uint64_t pass = 0;
    ++pass;
    for (const LODGroup* group : LODGroup::enabledGroups()) {
        const int chosen = group->SelectLOD(camera);
        const auto& lods = group->GetLODs();
        for (int i = 0; i < static_cast<int>(lods.size()); ++i)
            if (i != chosen)
                for (const auto& r : lods[static_cast<std::size_t>(i)].renderers)
                    if (r) r->lodHiddenPass_ = pass;
        // Runs after the marking loop so that a renderer shared with an unchosen level is freed
        // again. Passes count from 1, so 0 matches none. A negative choice leaves the whole group
        // hidden.
        if (chosen >= 0)
            for (const auto& r : lods[static_cast<std::size_t>(chosen)].renderers)
                if (r) r->lodHiddenPass_ = 0;
    }
    const auto planes = FrustumPlanes(camera.projectionMatrix() * camera.worldToCameraMatrix());
    const glm::vec3 eye = camera.transform().position();
    const glm::vec3 forward = camera.transform().forward();
    for (Renderer* r : Renderer::enabledRenderers()) {
        if (!r) continue;  // left the list during this loop (its slot is emptied, not closed up)
        if (r->lodHiddenPass_ == pass) continue;
        const int layer = r->gameObject().layer();
        if (!(camera.cullingMask & (1u << layer))) continue;
        const Bounds b = r->bounds();
        const float limit = camera.layerCullDistances[static_cast<std::size_t>(layer)];
        if (limit > 0.0f) {
            // Measured to the centre of the bounds, so a large object can drop out while its near
            // side is still within the limit.
            const glm::vec3 d = b.center - eye;
            const float distance = camera.layerCullSpherical ? glm::length(d) : glm::dot(d, forward);
            if (distance > limit) continue;
        }
        if (!Intersects(planes, b)) continue;
        out.push_back(r);
    }
}

} // namespace engine
