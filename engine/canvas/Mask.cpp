/*
 * Finds the screen clip of an object by walking up its parents and intersecting the pixel rects of
 * the active masks on the way.
 */
#include "engine/canvas/Mask.h"

#include <algorithm>

#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/math/Rect.h"
#include "engine/resources/Fields.h"

namespace engine {

void Mask::VisitFields(FieldVisitor& v) { Field(v, "showMaskGraphic", showMaskGraphic); }

bool Mask::ClipRectFor(const GameObject& object, const Camera* camera, bool includeSelf, Rect& clip) {
    bool any = false;
    const Transform* t = &object.transform();
    if (!includeSelf) t = t->parent();
    for (; t; t = t->parent()) {
        auto* mask = t->gameObject().GetComponent<Mask>();
        if (!mask || !mask->isActiveAndEnabled()) continue;
        auto* rect = t->gameObject().GetComponent<RectTransform>();
        if (!rect) continue;
        const Rect r = RectTransformUtility::PixelRect(*rect, camera);
        // The first rect is copied, so whatever the caller left in `clip` has no influence.
        if (!any) {
            clip = r;
            any = true;
            continue;
        }
        const float x0 = std::max(clip.xMin(), r.xMin()), y0 = std::max(clip.yMin(), r.yMin());
        // Holding the max edges at or above the min edges gives masks that do not overlap an empty
        // rect, not a negative one: x 0..10 with 20..30 becomes 20..20.
        const float x1 = std::max(x0, std::min(clip.xMax(), r.xMax())), y1 = std::max(y0, std::min(clip.yMax(), r.yMax()));
        clip = Rect::MinMaxRect(x0, y0, x1, y1);
    }
    return any;
}

Mask::~Mask() = default;

} // namespace engine
