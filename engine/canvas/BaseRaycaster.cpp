/*
 * Keeps the list of enabled raycasters and finds the canvas graphics under a pointer.
 * `GraphicRaycaster::Raycast` collects the canvas's graphics in draw order, uses each one's
 * position in that list as its depth, filters them and appends the survivors with the deepest
 * index first. `sortOrderPriority` ranks the canvas as a whole, so results from several raycasters
 * can be ordered together. The list holds raw pointers, so it relies on enable and disable calls
 * coming in pairs.
 */
#include "engine/canvas/BaseRaycaster.h"

#include <algorithm>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/Mask.h"
#include "engine/canvas/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/resources/Fields.h"

namespace engine {
namespace {
// A static inside the function is built on first use, so the list exists whichever translation
// unit asks first.
std::vector<BaseRaycaster*>& Registry() {
    static std::vector<BaseRaycaster*> list;
    return list;
}

/// Graphics of `canvas` in draw order (the order the drawer uses), nested canvases that sort
/// on their own left out.
void GraphicsOf(const Transform& node, const Canvas& canvas, std::vector<Graphic*>& out) {
    // Adds a node's own graphics before its children's, so later entries are drawn over earlier
    // ones. An inactive node ends the walk for its whole subtree.
    const GameObject& object = node.gameObject();
    if (!object.activeInHierarchy()) return;
    if (auto* nested = object.GetComponent<Canvas>();
        nested && nested != &canvas && nested->isActiveAndEnabled() && nested->overrideSorting)
        return;
    std::vector<Graphic*> graphics;
    object.GetComponents(graphics);
    for (Graphic* g : graphics)
        if (g->isActiveAndEnabled()) out.push_back(g);
    for (std::size_t i = 0; i < node.childCount(); ++i) GraphicsOf(*node.GetChild(i), canvas, out);
}
} // namespace

const std::vector<BaseRaycaster*>& BaseRaycaster::all() { return Registry(); }
void BaseRaycaster::OnEnable() { Registry().push_back(this); }
void BaseRaycaster::OnDisable() { std::erase(Registry(), this); }

void GraphicRaycaster::VisitFields(FieldVisitor& v) { Field(v, "ignoreReversedGraphics", ignoreReversedGraphics); }

Camera* GraphicRaycaster::eventCamera() const {
    const Canvas* canvas = gameObject().GetComponent<Canvas>();
    return canvas ? canvas->eventCamera() : nullptr;
}

int GraphicRaycaster::sortOrderPriority() const {
    // The place of this canvas in the drawing order: what is drawn on top is hit first.
    const auto sorted = Canvas::SortedCanvases();
    const Canvas* own = gameObject().GetComponent<Canvas>();
    for (std::size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i] == own) return static_cast<int>(i);
    // A canvas that is disabled, or nested without overriding sorting, is not in the list and
    // ranks below all that are.
    return -1;
}

void GraphicRaycaster::Raycast(PointerEventData& data, std::vector<RaycastResult>& results) {
    auto* canvas = gameObject().GetComponent<Canvas>();
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    Camera* camera = eventCamera();
    std::vector<Graphic*> graphics;
    GraphicsOf(canvas->transform(), *canvas, graphics);
    std::vector<RaycastResult> hits;
    // Depth counts every collected graphic, including those skipped below, so the depths of the
    // hits may have gaps.
    for (int depth = 0; depth < static_cast<int>(graphics.size()); ++depth) {
        Graphic* g = graphics[static_cast<std::size_t>(depth)];
        if (!g->raycastTarget) continue;
        const GameObject& object = g->gameObject();
        if (!CanvasGroup::BlocksRaycastsAt(object)) continue;
        if (!g->Raycast(data.position, camera)) continue;
        Rect clip;
        if (Mask::ClipRectFor(object, camera, true, clip) && !clip.Contains(data.position)) continue;
        float distance = 0.0f;
        // Without a camera the distance stays 0 and reversed graphics are not filtered out.
        if (camera) {
            const glm::vec3 forward = g->transform().rotation() * glm::vec3(0, 0, 1);
            // A graphic faces the viewer when its forward axis points the same way as the
            // camera's. A negative dot product means it is turned more than 90 degrees away;
            // exactly edge-on (0) is kept.
            if (ignoreReversedGraphics && glm::dot(forward, camera->transform().forward()) < 0.0f) continue;
            glm::vec3 world;
            if (RectTransformUtility::ScreenPointToWorldPointInRectangle(g->rectTransform(), data.position, camera, world))
                distance = glm::length(world - camera->transform().position());
        }
        RaycastResult hit;
        hit.gameObject = &g->gameObject();
        hit.module = this;
        hit.distance = distance;
        hit.depth = depth;
        hit.sortingOrder = canvas->effectiveSortingOrder();
        hit.screenPosition = data.position;
        hits.push_back(hit);
    }
    // Turns draw order into hit order: depths 0, 2 and 5 come out as 5, 2, 0 with indices 0, 1, 2.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
    for (std::size_t i = 0; i < hits.size(); ++i) {
        // The index counts within this raycaster's hits, not within `results`, which may already
        // hold hits from others.
        hits[i].index = static_cast<int>(i);
        results.push_back(hits[i]);
    }
}

BaseRaycaster::~BaseRaycaster() = default;

GraphicRaycaster::~GraphicRaycaster() = default;

} // namespace engine
