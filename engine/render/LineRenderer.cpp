/*
 * Turns a list of points into a ribbon mesh that faces the camera. WorldPoints supplies the same
 * world-space path to both bounds and PrepareDraw, so the box and the drawn shape agree.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Strip.h"
#include "engine/resources/Fields.h"

namespace engine {

void LineRenderer::VisitFields(FieldVisitor& v) {
    VisitRendererFields(v);
    Field(v, "positions", positions_);
    Field(v, "useWorldSpace", useWorldSpace);
    Field(v, "loop", loop);
    Field(v, "startWidth", startWidth);
    Field(v, "endWidth", endWidth);
}

std::vector<glm::vec3> LineRenderer::WorldPoints() const {
    std::vector<glm::vec3> pts = positions_;
    if (!useWorldSpace)
        for (auto& p : pts) p = transform().TransformPoint(p);
    // Two points are left open, as closing them would only retrace the one segment. Three points
    // become four, the last equal to the first.
    if (loop && pts.size() > 2) pts.push_back(pts.front());
    return pts;
}

Bounds LineRenderer::bounds() const {
    const auto pts = WorldPoints();
    if (pts.empty()) return Renderer::bounds();
    // Starts as an empty box at the first point, so the world origin is not drawn in.
    Bounds b(pts[0], glm::vec3(0.0f));
    for (const auto& p : pts) b.Encapsulate(p);
    b.Expand(std::max(startWidth, endWidth));
    return b;
}

const Mesh* LineRenderer::PrepareDraw(const Camera& camera, glm::mat4& model) {
    const auto pts = WorldPoints();
    if (pts.size() < 2) return nullptr;
    // The ribbon depends on the camera position, so it is rebuilt on each call into the same mesh.
    // The returned pointer therefore shows this camera's ribbon only until the next call.
    Strip::Ribbon(
        pts, camera.transform().position(), [this](float t) { return Mathf::Lerp(startWidth, endWidth, t); },
        [this](float t) { return colorGradient.Evaluate(t); }, *ribbon_.mesh);
    // The points are already in world space; the object's own matrix would transform them twice.
    model = glm::mat4(1.0f);
    return ribbon_.mesh.get();
}

} // namespace engine
