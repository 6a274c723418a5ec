/*
 * Turns the path of a moving object into a ribbon mesh. `LateUpdate` runs `Step`, which keeps a
 * list of aged world positions, oldest first; `PrepareDraw` walks that list backwards from the
 * object and has `Strip::Ribbon` build the mesh for one camera. The mesh is rebuilt in place at
 * each call, so a returned pointer shows only the latest camera's ribbon.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Strip.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

namespace engine {

void TrailRenderer::VisitFields(FieldVisitor& v) {
    VisitRendererFields(v);
    Field(v, "time", time);
    Field(v, "startWidth", startWidth);
    Field(v, "endWidth", endWidth);
    Field(v, "minVertexDistance", minVertexDistance);
    Field(v, "emitting", emitting);
}

void TrailRenderer::Step(float dt) {
    // Ageing comes before adding, so a new point starts at age 0 and gets its full lifetime.
    for (Point& p : points_) p.age += dt;
    std::erase_if(points_, [this](const Point& p) { return p.age >= time; });
    if (!emitting) return;
    const glm::vec3 at = transform().position();
    if (points_.empty() || glm::distance(points_.back().position, at) >= minVertexDistance) points_.push_back({at, 0.0f});
}

void TrailRenderer::LateUpdate() { Step(Time::deltaTime()); }

Bounds TrailRenderer::bounds() const {
    Bounds b(transform().position(), glm::vec3(0.0f));
    for (const Point& p : points_) b.Encapsulate(p.position);
    b.Expand(std::max(startWidth, endWidth));
    return b;
}

const Mesh* TrailRenderer::PrepareDraw(const Camera& camera, glm::mat4& model) {
    // Head first: the object's current position, then the points from newest to oldest.
    std::vector<glm::vec3> pts{transform().position()};
    // The newest point often coincides with the object; skipping such repeats avoids segments
    // without a direction.
    for (auto it = points_.rbegin(); it != points_.rend(); ++it)
        if (glm::distance(it->position, pts.back()) > 1e-5f) pts.push_back(it->position);
    if (pts.size() < 2) return nullptr;
    Strip::Ribbon(
        pts, camera.transform().position(), [this](float t) { return Mathf::Lerp(startWidth, endWidth, t); },
        [this](float t) { return colorGradient.Evaluate(t); }, *ribbon_.mesh);
    // The points are already in world space.
    model = glm::mat4(1.0f);
    return ribbon_.mesh.get();
}

} // namespace engine
