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
/// tests see what would be drawn. A graphic's mesh is built only when what it is built from
/// changed, and its screen mesh made again only when that or its pose, colour or view changed;
/// an unchanged frame draws the last frame's meshes.
class CanvasDrawer {
public:
    struct Item {
        Graphic* graphic = nullptr;
        std::shared_ptr<Mesh> mesh;  ///< positions in screen pixels
        const Texture* texture = nullptr;
        bool clipped = false;
        Rect clip;  ///< screen pixels, when `clipped`
    };

    /// What the last collection did.
    struct Work {
        int meshesBuilt = 0;       ///< graphics' meshes built (`OnPopulateMesh`)
        int screenMeshesUpdated = 0;  ///< screen meshes made or updated
    };

    /// Adds the drawing to the current render device once (canvases call it when enabled).
    static void EnsureInstalled();
    /// Lays out every canvas and returns what a frame draws, bottom first: one list, written
    /// again in place by the next collection.
    static const std::vector<Item>& Collect();
    [[nodiscard]] static const Work& lastWork();
    /// Collects and hands every item to the current device.
    static void Draw();
};

} // namespace engine
