/*
 * Answers where a position lies along a section and which way the street runs there. Setup must
 * run first, as it finds the optional path curve and derives the straight direction that the
 * queries use. GetPathPosition and GetForward prefer the curve and fall back to the straight line
 * from start to end, whereas SectionProgress measures along the straight line even in a bend.
 */
#include "world/SkaterWorldSection.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

#include "engine/animation/Spline.h"
#include "engine/core/GameObject.h"
#include "world/SectionPath.h"

void SkaterWorldSection::VisitFields(engine::FieldVisitor& v) {
    WorldSection::VisitFields(v);
    engine::Field(v, "configOverride", configOverride);
}

void SkaterWorldSection::Setup() {
    WorldSection::Setup();
    // Cleared first so that a repeated set-up cannot keep a curve from before.
    sectionPath = nullptr;
    if (engine::Transform* child = transform().Find("SectionPath"))
        sectionPath = child->gameObject().GetComponent<SectionPath>();
    const engine::Transform* start = GetStartPoint();
    const engine::Transform* end = GetEndPoint();
    if (start == nullptr || end == nullptr) return;
    const glm::vec3 along = end->position() - start->position();
    // Points that coincide have no direction and normalizing would divide by zero, so the previous
    // direction stays. For a start at (0, 0, 0) and an end at (4, 0, 20) the result is about
    // (0.196, 0, 0.981).
    if (glm::length(along) > 0.0f) sectionDirection = glm::normalize(along);
}

float SkaterWorldSection::SectionProgress(glm::vec3 position) const {
    const engine::Transform* start = GetStartPoint();
    if (start == nullptr || sectionLength <= 0.0f) return 0.0f;
    // With a length of 20, a position 10 along the direction gives 0.5 and one 21 along gives
    // 1.05. Sideways offset does not count, because the dot product drops it.
    const float progress = glm::dot(position - start->position(), sectionDirection) / sectionLength;
    return std::max(progress, 0.0f);
}

namespace {
/// The spline of `path` when it has points to read.
const engine::Spline* Curve(const engine::Ref<SectionPath>& path) {
    const SectionPath* p = path.get();
    const engine::Spline* spline = p != nullptr ? p->path.get() : nullptr;
    // Fewer than two points make no curve, so such a path is treated as absent and the callers use
    // the straight line.
    return spline != nullptr && spline->points().size() >= 2 ? spline : nullptr;
}
} // namespace

glm::vec3 SkaterWorldSection::GetPathPosition(glm::vec3 position) const {
    if (const engine::Spline* spline = Curve(sectionPath)) {
        // The nearest-point search works in the spline's local space, so the position is converted
        // on the way in and the result on the way out.
        const glm::vec3 local = spline->transform().InverseTransformPoint(position);
        return spline->LocalToWorld(spline->GetLocalPointFast(spline->GetNearestPointTF(local)));
    }
    const engine::Transform* start = GetStartPoint();
    const engine::Transform* end = GetEndPoint();
    if (start == nullptr || end == nullptr) return position;
    // Progress may exceed 1, so it is capped here to keep the point from running past the
    // section's end.
    const float t = std::min(SectionProgress(position), 1.0f);
    return start->position() + (end->position() - start->position()) * t;
}

glm::vec3 SkaterWorldSection::GetForward(glm::vec3 position) const {
    if (const engine::Spline* spline = Curve(sectionPath)) {
        const glm::vec3 local = spline->transform().InverseTransformPoint(position);
        // The curve is drawn along the street, so a section turned to face back reads it reversed.
        const glm::quat heading = spline->GetLocalOrientation(spline->GetNearestPointTF(local), reversed);
        const glm::vec3 forward = spline->transform().TransformDirection(heading * glm::vec3(0.0f, 0.0f, 1.0f));
        // A heading without length cannot be normalized; the straight direction is returned
        // instead.
        if (glm::length(forward) > 0.0f) return glm::normalize(forward);
    }
    return sectionDirection;
}

// Null when there is no next section and also when the next one is of another section type.
SkaterSection* SkaterWorldSection::nextSection() const { return dynamic_cast<SkaterWorldSection*>(next.get()); }

std::optional<glm::vec3> SkaterWorldSection::endPointPosition() const {
    const engine::Transform* end = GetEndPoint();
    if (end == nullptr) return std::nullopt;
    return end->position();
}
