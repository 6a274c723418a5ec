/*
 * Picks a level of detail from how tall an object appears to a camera. RecalculateBounds stores a
 * local centre and size, RelativeHeight turns them into a fraction of the screen height, and
 * SelectLOD compares that, times the bias, with each level. Enabled groups register themselves in
 * a shared list that enabledGroups hands out.
 */
#include "engine/render/LODGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/resources/Fields.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

namespace engine {
namespace {
std::vector<LODGroup*>& Enabled() {
    static std::vector<LODGroup*> list;
    return list;
}
} // namespace

void LODGroup::RecalculateBounds() {
    bool any = false;
    Bounds all;
    for (const LOD& lod : lods_)
        for (const auto& r : lod.renderers)
            if (const Renderer* renderer = r.get()) {
                // The first box is assigned, not merged, so the default value of `all` cannot
                // affect the result.
                if (!any)
                    all = renderer->bounds();
                else
                    all.Encapsulate(renderer->bounds());
                any = true;
            }
    if (!any) return;
    localReferencePoint = transform().InverseTransformPoint(all.center);
    const glm::vec3 s = glm::abs(transform().lossyScale());
    // Dividing by the largest axis scale mirrors the multiplication in RelativeHeight. A 6 m box
    // under scale (1, 2, 1) stores 3, which becomes 6 again there. The floor avoids dividing by
    // zero.
    const float scale = std::max({s.x, s.y, s.z, 1e-6f});
    const glm::vec3 sz = all.size();
    size = std::max({sz.x, sz.y, sz.z}) / scale;
}

float LODGroup::RelativeHeight(const Camera& camera) const {
    const glm::vec3 s = glm::abs(transform().lossyScale());
    const float worldSize = size * std::max({s.x, s.y, s.z});
    if (camera.orthographic) return worldSize / (2.0f * camera.orthographicSize);
    const glm::vec3 ref = transform().TransformPoint(localReferencePoint);
    // Straight-line distance, not depth along the view, so turning the camera on the spot does not
    // change the level.
    const float distance = glm::length(ref - camera.transform().position());
    // At 10 m with a 90 degree field of view this is 10, so a 2 m object gets 2 / 20 = 0.1.
    const float halfHeight = distance * std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    if (halfHeight <= 0.0f) return 1e9f;  // at the camera: as large as it gets
    return worldSize / (2.0f * halfHeight);
}

int LODGroup::SelectLOD(const Camera& camera) const {
    if (forced_ >= 0) return forced_ < lodCount() ? forced_ : -1;
    const float h = RelativeHeight(camera) * QualitySettings::lodBias;
    // The first match wins, so levels must be stored with falling heights. With 0.6, 0.3 and 0.1,
    // a value of 0.4 picks level 1 and 0.05 picks none.
    for (int i = 0; i < lodCount(); ++i)
        if (h >= lods_[static_cast<std::size_t>(i)].screenRelativeTransitionHeight) return i;
    return -1;
}

void LOD::VisitFields(FieldVisitor& v) {
    Field(v, "screenRelativeTransitionHeight", screenRelativeTransitionHeight);
    Field(v, "renderers", renderers);
}

void LODGroup::VisitFields(FieldVisitor& v) {
    Field(v, "localReferencePoint", localReferencePoint);
    Field(v, "size", size);
    Field(v, "lods", lods_);
}

const std::vector<LODGroup*>& LODGroup::enabledGroups() { return Enabled(); }

void LODGroup::OnEnable() { Enabled().push_back(this); }

void LODGroup::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

} // namespace engine
