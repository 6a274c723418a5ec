/*
 * Stands in for a drawing backend by keeping statistics and one clear colour per target instead of
 * pixels. `DrawCamera` records the colour, the batch counts and the draw list; `ReadPixels` later
 * fills the requested rectangle with that colour. A null target means the screen in both, sized by
 * `Screen`.
 */
#include "engine/render/NullDevice.h"

#include "engine/render/Camera.h"
#include "engine/render/DrawBatch.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"

namespace engine {

NullDevice::NullDevice(int width, int height) { Screen::SetSize(width, height); }

void NullDevice::DrawCamera(Camera& camera, RenderTexture* target, const std::vector<DrawItem>& items,
                            const std::vector<DrawBatch>& batches) {
    // With other clear flags the target keeps the colour remembered from an earlier camera. A
    // skybox counts as black.
    if (camera.clearFlags == CameraClearFlags::SolidColor || camera.clearFlags == CameraClearFlags::Skybox)
        clear_[target] = camera.clearFlags == CameraClearFlags::SolidColor ? camera.backgroundColor : Color::black();
    const Material* bound = nullptr;
    for (const DrawBatch& batch : batches) {
        // The first item's material stands for the whole batch.
        const DrawItem& item = items[batch.first];
        if (item.material != bound) {
            bound = item.material;
            ++stats_.materialChanges;
        }
        ++stats_.drawCalls;
        stats_.triangles += DrawBatch::Triangles(items, batch);
    }
    lastDrawList_ = items;
}

bool NullDevice::ReadPixels(const RenderTexture* source, const RectInt& rect, std::vector<std::uint8_t>& rgba) {
    const int w = source ? source->width() : Screen::width();
    const int h = source ? source->height() : Screen::height();
    // The rectangle must lie wholly inside the source; otherwise `rgba` is left untouched. An
    // empty rectangle inside it succeeds with no bytes.
    if (rect.x < 0 || rect.y < 0 || rect.width < 0 || rect.height < 0 || rect.x + rect.width > w ||
        rect.y + rect.height > h)
        return false;
    auto it = clear_.find(source);
    // A target with no recorded clear reads as opaque black.
    const Color32 c = it == clear_.end() ? Color32(0, 0, 0, 255) : Color32(it->second);
    // Four bytes per pixel, so a 2 by 3 rectangle gives 24.
    rgba.resize(static_cast<std::size_t>(rect.width) * rect.height * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = c.r;
        rgba[i + 1] = c.g;
        rgba[i + 2] = c.b;
        rgba[i + 3] = c.a;
    }
    return true;
}

} // namespace engine
