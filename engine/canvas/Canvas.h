#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/resources/Serializable.h"

namespace engine {

class Camera;
class RectTransform;

/// Where a canvas draws.
enum class RenderMode {
    ScreenSpaceOverlay = 0, ///< over everything, in screen pixels
    ScreenSpaceCamera = 1,  ///< on a plane `planeDistance` in front of `worldCamera`
    WorldSpace = 2,         ///< wherever its Transform puts it, seen through `worldCamera`
};

/// The root of an interface: the graphics below it (down to the next canvas) are laid out,
/// hit-tested and drawn as one layer. A canvas needs a RectTransform on its object. A root
/// canvas (no enabled canvas above it) sizes its rect to the screen divided by `scaleFactor`;
/// a nested canvas is laid out as any child and draws with its root, unless it overrides
/// sorting. Canvases draw and take pointers in `sortingOrder` (overlay canvases above camera
/// and world ones; equal orders in the order they were enabled, later on top).
class Canvas final : public Serializable<Canvas> {
public:
    ~Canvas() override;
    void VisitFields(FieldVisitor& v);

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    /// Higher draws on top and is hit first.
    int sortingOrder = 0;
    /// A nested canvas with this set sorts by its own `sortingOrder`.
    bool overrideSorting = false;
    /// Metres in front of the camera (screen-space camera mode).
    float planeDistance = 100.0f;
    /// The camera of camera and world modes; without one a camera canvas acts as an overlay
    /// (a world canvas then takes pointers as if its world units were pixels).
    Ref<Camera> worldCamera;

    /// Canvas units to screen pixels; a CanvasScaler on the object sets it each update.
    [[nodiscard]] float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float f) { scaleFactor_ = f > 0.0f ? f : 1.0f; }

    [[nodiscard]] bool isRootCanvas() const;
    /// The top-most enabled canvas at or above this one.
    [[nodiscard]] Canvas& rootCanvas();
    /// The camera pointers and drawing go through: null for an overlay.
    [[nodiscard]] Camera* eventCamera() const;
    /// The order it sorts in among all canvases (its own, or its root's unless overridden).
    [[nodiscard]] int effectiveSortingOrder();
    /// The screen area of a root canvas, pixels.
    [[nodiscard]] Rect pixelRect() const;
    [[nodiscard]] RectTransform& rectTransform() const;

    /// Enabled canvases that sort on their own (roots and overriding ones), bottom first.
    [[nodiscard]] static std::vector<Canvas*> SortedCanvases();
    /// Every enabled canvas.
    [[nodiscard]] static const std::vector<Canvas*>& all();
    /// Scalers, root sizes and poses, then layout groups and fitters, for every canvas.
    /// The event system and the drawing call it each frame; call it after changing a layout
    /// by hand to read the result at once.
    static void ForceUpdateCanvases();
    /// The canvas a graphic at `object` belongs to (the nearest enabled one above), or null.
    [[nodiscard]] static Canvas* Of(const GameObject& object);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateRoot();

    float scaleFactor_ = 1.0f;
    long enableOrder_ = 0;
};

} // namespace engine
