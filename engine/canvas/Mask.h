#pragma once

#include "engine/resources/Serializable.h"

namespace engine {

class Camera;
class GameObject;
struct Rect;

/// Clips the graphics below it to its rect. Masks are rectangles on screen (the bounding box
/// of the rect's corners), which the render devices clip to; nested masks intersect. Pointers
/// outside a mask do not hit what it hides.
class Mask final : public Serializable<Mask> {
public:
    ~Mask() override;
    void VisitFields(FieldVisitor& v);

    /// Off: the graphic on the mask's own object is not drawn (it still shapes the mask).
    bool showMaskGraphic = true;

    /// The screen rect that clips `object` (pixels), false when no enabled mask is above it.
    /// `object`'s own mask counts only when `includeSelf`.
    [[nodiscard]] static bool ClipRectFor(const GameObject& object, const Camera* camera, bool includeSelf, Rect& clip);
};

} // namespace engine
