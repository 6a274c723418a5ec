#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/resources/Serializable.h"

namespace engine {

class Camera;

/// The 2-D placement of an interface object, kept beside the object's `Transform` (which stays
/// the one source of the world pose). The rect is laid out inside the parent's rect: the
/// anchors are fractions of the parent's rect (0..1), the pivot a fraction of this rect, and
/// the anchored position the pivot's offset from the anchor reference point, in the canvas's
/// units. Reading `rect`, the corners or the pose writes the laid-out local position into the
/// Transform (x, y from the layout, z = `localZ`), so rotation and scale set on the Transform
/// still apply. An object whose parent has no RectTransform is a root: its canvas sizes it.
class RectTransform final : public Serializable<RectTransform, Component> {
public:
    ~RectTransform() override;
    void VisitFields(FieldVisitor& v);

    [[nodiscard]] glm::vec2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(glm::vec2 a) { anchorMin_ = a; }
    [[nodiscard]] glm::vec2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(glm::vec2 a) { anchorMax_ = a; }
    /// Fraction of this rect that sits at the anchored position; (0.5, 0.5) is the centre.
    [[nodiscard]] glm::vec2 pivot() const { return pivot_; }
    void SetPivot(glm::vec2 p) { pivot_ = p; }
    /// The size beyond the anchors' span (the whole size when both anchors coincide).
    [[nodiscard]] glm::vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(glm::vec2 s) { sizeDelta_ = s; }
    /// Offset of the pivot from the anchor reference point.
    [[nodiscard]] glm::vec2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(glm::vec2 p) { anchoredPosition_ = p; }
    /// The local z written into the Transform.
    [[nodiscard]] float localZ() const { return localZ_; }
    void SetLocalZ(float z) { localZ_ = z; }
    /// Lower-left and upper-right corner offsets from their anchors.
    [[nodiscard]] glm::vec2 offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
    [[nodiscard]] glm::vec2 offsetMax() const { return anchoredPosition_ + sizeDelta_ * (glm::vec2(1.0f) - pivot_); }
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    /// Sets the size along one axis (0 = x, 1 = y) whatever the anchors, keeping the pivot.
    void SetSizeWithCurrentAnchors(int axis, float size);

    /// This rect in its own local space: the pivot at the origin.
    [[nodiscard]] Rect rect() const;
    /// The same inside a parent rect of `parent` (null: as a root), for a walk from the root
    /// down that already knows the parent's.
    [[nodiscard]] Rect RectWithin(const Rect* parent) const;
    /// The parent's rect, or the size the canvas gave a root.
    [[nodiscard]] Rect parentRect() const;
    /// The parent RectTransform, or null for a root.
    [[nodiscard]] RectTransform* parentRectTransform() const;
    /// World corners: bottom-left, top-left, top-right, bottom-right.
    [[nodiscard]] std::array<glm::vec3, 4> GetWorldCorners() const;
    [[nodiscard]] std::array<glm::vec3, 4> GetLocalCorners() const;
    /// Writes the laid-out position of this rect and its ancestors into their Transforms.
    void ApplyLayout() const;
    /// The same for this rect alone, its parent already placed (a pass from the root down). A
    /// position that has not changed is not written again, so the Transforms keep their cached
    /// world poses.
    void ApplyOwnLayout() const;
    /// The same, given the parent's rect, `parent`; answers this rect.
    Rect PlaceWithin(const Rect& parent) const;

    /// Set by a screen-space canvas on its root: the size the root fills (canvas units); a root
    /// without one (a world-space canvas) is `sizeDelta` big.
    void SetRootSize(glm::vec2 size) { rootSize_ = size; }

    [[nodiscard]] std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);

private:
    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 sizeDelta_{100.0f};
    glm::vec2 anchoredPosition_{0.0f};
    float localZ_ = 0.0f;
    glm::vec2 rootSize_{0.0f};
};

/// Conversions between screen pixels and rect spaces.
class RectTransformUtility {
public:
    /// The point on `rect`'s plane under `screenPoint` (pixels from the bottom left), in world
    /// space. `camera` null is the overlay case: screen pixels are world units. False when the
    /// view ray runs parallel to the plane or points away from it.
    [[nodiscard]] static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                                 const Camera* camera, glm::vec3& world);
    /// The same point in `rect`'s local space (the pivot at the origin).
    [[nodiscard]] static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                                 const Camera* camera, glm::vec2& local);
    /// True when `screenPoint` falls inside `rect`.
    [[nodiscard]] static bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint,
                                                           const Camera* camera);
    /// A world point to screen pixels (the overlay case without a camera).
    [[nodiscard]] static glm::vec2 WorldToScreenPoint(const Camera* camera, glm::vec3 world);
    /// The rect's bounding box in screen pixels.
    [[nodiscard]] static Rect PixelRect(const RectTransform& rect, const Camera* camera);
};

} // namespace engine
