/*
 * Turns anchors, pivot, size and offset into a rect and a Transform position, and converts screen
 * points to and from that rect. Sizes flow from the root down: rect() asks each ancestor for its
 * own rect before computing this one, and nothing is cached. The setters change only the stored
 * values; the Transform follows when ApplyLayout, ApplyOwnLayout or PlaceWithin runs. Code that
 * needs a world pose therefore lays out first, as GetWorldCorners and the screen-to-plane
 * conversion do.
 */
#include "engine/canvas/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/resources/Fields.h"

namespace engine {

void RectTransform::VisitFields(FieldVisitor& v) {
    Field(v, "anchorMin", anchorMin_);
    Field(v, "anchorMax", anchorMax_);
    Field(v, "pivot", pivot_);
    Field(v, "sizeDelta", sizeDelta_);
    Field(v, "anchoredPosition", anchoredPosition_);
    Field(v, "localZ", localZ_);
}

// Moves the lower-left corner and leaves offsetMax() as it was. With pivot 0.5, size 100 and
// position 0, offsetMin is -50; setting -30 gives delta 20, size 80 and position 10, so the upper
// offset is still 10 + 40 = 50.
void RectTransform::SetOffsetMin(glm::vec2 v) {
    const glm::vec2 delta = v - offsetMin();
    sizeDelta_ -= delta;
    anchoredPosition_ += delta * (glm::vec2(1.0f) - pivot_);
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    const glm::vec2 delta = v - offsetMax();
    sizeDelta_ += delta;
    // The pivot shifts by its share of the growth, which keeps offsetMin() unchanged.
    anchoredPosition_ += delta * pivot_;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const Rect parent = parentRect();
    const float parentSize = axis == 0 ? parent.width : parent.height;
    // Solves the size formula of RectWithin for `sizeDelta_`: a parent 400 wide with anchors 0 and
    // 1 and a wanted size of 300 gives -100.
    sizeDelta_[axis] = size - parentSize * (anchorMax_[axis] - anchorMin_[axis]);
}

RectTransform* RectTransform::parentRectTransform() const {
    const Transform* parent = transform().parent();
    return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::parentRect() const {
    if (const RectTransform* parent = parentRectTransform()) return parent->rect();
    return {glm::vec2(0.0f), glm::vec2(0.0f)};
}

Rect RectTransform::rect() const {
    if (const RectTransform* parent = parentRectTransform()) {
        // Recurses up to the root on every call, so a pass over many objects is cheaper with
        // RectWithin or PlaceWithin and a parent rect already in hand.
        const Rect p = parent->rect();
        return RectWithin(&p);
    }
    return RectWithin(nullptr);
}

Rect RectTransform::RectWithin(const Rect* parent) const {
    glm::vec2 size;
    if (parent) {
        size = parent->size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    } else {
        // One positive component is enough for the canvas's size to replace `sizeDelta_` on both
        // axes.
        size = rootSize_.x > 0.0f || rootSize_.y > 0.0f ? rootSize_ : sizeDelta_;
    }
    // Puts the pivot at the origin: width 200 with pivot 0.25 spans x from -50 to 150.
    return {-pivot_ * size, size};
}

void RectTransform::ApplyLayout() const {
    // The world pose depends on every ancestor's local position, so the whole chain is brought up
    // to date.
    if (const RectTransform* parent = parentRectTransform()) parent->ApplyLayout();
    ApplyOwnLayout();
}

void RectTransform::ApplyOwnLayout() const {
    const RectTransform* parent = parentRectTransform();
    if (!parent) return;  // a root is placed by its canvas (or by hand in world space)
    (void)PlaceWithin(parent->rect());
}

Rect RectTransform::PlaceWithin(const Rect& p) const {
    // `p` has the parent's pivot at its origin, so the results are already parent-local. For a
    // parent 400 wide with pivot 0.5, anchors at 1 give 200, and an anchored position of -10
    // places this pivot at x = 190.
    const glm::vec2 anchorLow = p.min() + p.size() * anchorMin_;
    const glm::vec2 anchorHigh = p.min() + p.size() * anchorMax_;
    const glm::vec2 reference = anchorLow + (anchorHigh - anchorLow) * pivot_;
    const glm::vec2 local = reference + anchoredPosition_;
    const glm::vec3 position{local.x, local.y, localZ_};
    if (transform().localPosition() != position) transform().SetLocalPosition(position);
    return RectWithin(&p);
}

std::array<glm::vec3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {glm::vec3(r.xMin(), r.yMin(), 0.0f), glm::vec3(r.xMin(), r.yMax(), 0.0f),
            glm::vec3(r.xMax(), r.yMax(), 0.0f), glm::vec3(r.xMax(), r.yMin(), 0.0f)};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    // Must come before TransformPoint, which would otherwise use the position from an earlier
    // layout.
    ApplyLayout();
    auto corners = GetLocalCorners();
    for (auto& c : corners) c = transform().TransformPoint(c);
    return corners;
}

std::size_t RectTransform::GetSiblingIndex() const { return transform().GetSiblingIndex(); }
void RectTransform::SetSiblingIndex(std::size_t index) { transform().SetSiblingIndex(index); }

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                              const Camera* camera, glm::vec3& world) {
    rect.ApplyLayout();
    const Transform& t = rect.transform();
    // Without a camera the ray starts at z = -100 and runs along +z, so a plane lying before that
    // start gives a negative distance and no hit.
    glm::vec3 origin{screenPoint, -100.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    if (camera) {
        const Ray ray = camera->ScreenPointToRay({screenPoint, 0.0f});
        origin = ray.origin;
        direction = ray.direction;
    }
    const glm::vec3 normal = t.rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    const float facing = glm::dot(direction, normal);
    // Guards the division below against a ray that is nearly parallel to the plane.
    if (std::abs(facing) < 1e-6f) return false;
    // The sign of `facing` cancels out, so the rect is hit from its back as well as its front.
    const float distance = glm::dot(t.position() - origin, normal) / facing;
    if (distance < 0.0f) return false;
    world = origin + direction * distance;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                              const Camera* camera, glm::vec2& local) {
    glm::vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    local = glm::vec2(rect.transform().InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint,
                                                        const Camera* camera) {
    glm::vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    const Rect r = rect.rect();
    // All four edges count as inside.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

glm::vec2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, glm::vec3 world) {
    if (!camera) return glm::vec2(world);
    return glm::vec2(camera->WorldToScreenPoint(world));
}

Rect RectTransformUtility::PixelRect(const RectTransform& rect, const Camera* camera) {
    // An inverted box, which the first corner replaces on both sides.
    glm::vec2 low(1e30f), high(-1e30f);
    for (const auto& corner : rect.GetWorldCorners()) {
        const glm::vec2 s = WorldToScreenPoint(camera, corner);
        low = glm::min(low, s);
        high = glm::max(high, s);
    }
    return Rect::MinMaxRect(low.x, low.y, high.x, high.y);
}

RectTransform::~RectTransform() = default;

} // namespace engine
