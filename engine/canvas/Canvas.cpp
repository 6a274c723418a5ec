/*
 * Keeps the enabled canvases in the order they were enabled, works out which root each belongs to,
 * and sizes and places the roots. `ForceUpdateCanvases` drives a frame's update: each root is
 * scaled, sized and posed by `UpdateRoot`, and only then is the layout below it rebuilt.
 * `SortedCanvases` derives the drawing order that hit testing also uses. Root status is computed
 * on demand from the parents, so enabling or disabling a canvas higher up changes it without any
 * notice.
 */
#include "engine/canvas/Canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/trigonometric.hpp>

#include "engine/canvas/CanvasDrawer.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/resources/Fields.h"

namespace engine {
namespace {
std::vector<Canvas*>& Enabled() {
    static std::vector<Canvas*> list;
    return list;
}
// Grows with each enable, so a canvas that is disabled and enabled again moves above others of
// equal order.
long nextEnableOrder = 0;
} // namespace

void Canvas::VisitFields(FieldVisitor& v) {
    Field(v, "renderMode", renderMode);
    Field(v, "sortingOrder", sortingOrder);
    Field(v, "overrideSorting", overrideSorting);
    Field(v, "planeDistance", planeDistance);
    Field(v, "worldCamera", worldCamera);
    Field(v, "scaleFactor", scaleFactor_);
}

void Canvas::OnEnable() {
    // Must come before `UpdateRoot`, whose call to `rectTransform()` throws when the component is
    // absent.
    if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
    enableOrder_ = ++nextEnableOrder;
    Enabled().push_back(this);
    if (isRootCanvas()) UpdateRoot();  // so rects read right away are the screen's
    CanvasDrawer::EnsureInstalled();
}

void Canvas::OnDisable() { std::erase(Enabled(), this); }

const std::vector<Canvas*>& Canvas::all() { return Enabled(); }

RectTransform& Canvas::rectTransform() const {
    auto* rect = gameObject().GetComponent<RectTransform>();
    if (!rect) throw std::logic_error("Canvas on '" + name() + "' has no RectTransform");
    return *rect;
}

bool Canvas::isRootCanvas() const {
    const Transform* parent = transform().parent();
    // `Of` counts only enabled canvases, so a canvas under a disabled one is a root.
    return !parent || !Of(parent->gameObject());
}

Canvas& Canvas::rootCanvas() {
    Canvas* root = this;
    // Does not stop at the first match: each enabled canvas found higher up replaces the last,
    // leaving the outermost. With none above, the canvas itself is returned, enabled or not.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->isActiveAndEnabled()) root = c;
    return *root;
}

Canvas* Canvas::Of(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return c;
    return nullptr;
}

Camera* Canvas::eventCamera() const {
    // The cast is needed only because `rootCanvas` is not const; nothing is modified here.
    const Canvas& root = const_cast<Canvas*>(this)->rootCanvas();
    if (root.renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    return root.worldCamera.get();
}

int Canvas::effectiveSortingOrder() {
    if (isRootCanvas() || overrideSorting) return sortingOrder;
    return rootCanvas().sortingOrder;
}

Rect Canvas::pixelRect() const {
    const Camera* camera = eventCamera();
    if (camera && renderMode == RenderMode::ScreenSpaceCamera) return camera->pixelRect();
    return {0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

std::vector<Canvas*> Canvas::SortedCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : Enabled())
        if (c->isRootCanvas() || c->overrideSorting) out.push_back(c);
    // Judged by the absence of a camera rather than by the mode, so a camera canvas with no camera
    // sorts among the overlays.
    auto overlay = [](Canvas* c) { return c->rootCanvas().eventCamera() == nullptr; };
    std::stable_sort(out.begin(), out.end(), [&](Canvas* a, Canvas* b) {
        // Compared before the sorting order: a camera canvas with order 50 still lies below an
        // overlay with order 0.
        if (overlay(a) != overlay(b)) return !overlay(a);
        if (a->effectiveSortingOrder() != b->effectiveSortingOrder())
            return a->effectiveSortingOrder() < b->effectiveSortingOrder();
        return a->enableOrder_ < b->enableOrder_;
    });
    return out;
}

void Canvas::UpdateRoot() {
    // The scaler goes first because it sets `scaleFactor_`, which the size and pose below depend
    // on.
    if (auto* scaler = gameObject().GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled())
        scaler->Apply(*this);
    RectTransform& rect = rectTransform();
    Camera* camera = eventCamera();
    if (renderMode == RenderMode::WorldSpace) return;  // placed and sized by hand
    const Rect pixels = pixelRect();
    // In canvas units: 1920 x 1080 pixels at a scale factor of 2 give a rect of 960 x 540. The
    // scale set below undoes the division.
    rect.SetRootSize(pixels.size() / scaleFactor_);
    // A pose that has not changed is not written again: writing it would make every transform
    // below recompute its world pose.
    const auto place = [this](glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
        Transform& t = transform();
        if (t.position() != position) t.SetPosition(position);
        if (t.rotation() != rotation) t.SetRotation(rotation);
        if (t.localScale() != scale) t.SetLocalScale(scale);
    };
    if (!camera) {
        // The transform sits at the pivot, so a centred pivot on a 1920 x 1080 screen is placed at
        // (960, 540).
        const glm::vec2 pivotAt = pixels.position() + pixels.size() * rect.pivot();
        place({pivotAt, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(scaleFactor_));
        return;
    }
    // On a plane in front of the camera, scaled so the rect fills its view.
    const Transform& eye = camera->transform();
    // The height of the view at the canvas plane. In perspective it grows with distance: a 60
    // degree field of view at 100 gives 2 * 100 * tan(30°), about 115.5 units. An orthographic
    // view has the same height at any distance.
    const float viewHeight = camera->orthographic
                                 ? 2.0f * camera->orthographicSize
                                 : 2.0f * planeDistance * std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    // The lower bound of one pixel prevents a division by zero when the viewport has no height.
    const float unitsPerPixel = viewHeight / std::max(1.0f, pixels.height);
    // The plane is centred on the view axis, so the pivot is shifted from there: a centred pivot
    // gives no offset, while pivot (0, 0) at 1920 pixels wide moves left by 960 pixels' worth of
    // units.
    const glm::vec2 offset = (rect.pivot() - glm::vec2(0.5f)) * pixels.size() * unitsPerPixel;
    place(eye.position() + eye.forward() * planeDistance + eye.right() * offset.x + eye.up() * offset.y,
          eye.rotation(), glm::vec3(unitsPerPixel * scaleFactor_));
}

void Canvas::ForceUpdateCanvases() {
    // A copy, so a canvas enabled or disabled during the layout does not disturb the loop.
    const auto canvases = Enabled();
    for (Canvas* c : canvases)
        if (c->isRootCanvas()) {
            c->UpdateRoot();
            LayoutRebuilder::Rebuild(c->rectTransform());
        }
}

Canvas::~Canvas() = default;

} // namespace engine
