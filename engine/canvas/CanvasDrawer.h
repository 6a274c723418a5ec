#pragma once

#include <memory>
#include <vector>

#include "engine/math/Rect.h"

namespace engine {

class Canvas;
class Graphic;
class Mesh;
class Texture;

/// Draws the canvases through the render device's overlay, after every camera: canvases in
/// sorting order, and in each the graphics in hierarchy order, each as one screen-pixel mesh
/// with its texture and its masks' clip rect. Headless the same list is built (`Collect`), so
/// tests see what would be drawn.
class CanvasDrawer {
public:
    struct Item {
        Graphic* graphic = nullptr;
        std::shared_ptr<Mesh> mesh;  ///< positions in screen pixels
        const Texture* texture = nullptr;
        bool clipped = false;
        Rect clip;  ///< screen pixels, when `clipped`
    };

    /// Adds the drawing to the current render device once (canvases call it when enabled).
    static void EnsureInstalled();
    /// Lays out every canvas and returns what a frame draws, bottom first.
    [[nodiscard]] static std::vector<Item> Collect();
    /// Collects and hands every item to the current device.
    static void Draw();
};

} // namespace engine
