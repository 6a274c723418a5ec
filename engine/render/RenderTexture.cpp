/*
 * Holds a render target's size, settings and created flag, plus the one pointer to the active
 * target.
 */
#include "engine/render/RenderTexture.h"

#include <stdexcept>

namespace engine {
namespace {
RenderTexture* g_active = nullptr;
}

RenderTexture::RenderTexture(int width, int height, int depthBits, int antiAliasing)
    : depth_(depthBits), antiAliasing_(antiAliasing) {
    // Both limits are inclusive, and the checks come before the size is stored.
    if (width < 1 || height < 1 || width > 16384 || height > 16384)
        throw std::invalid_argument("RenderTexture: size must be 1 to 16384 pixels");
    if (depthBits != 0 && depthBits != 16 && depthBits != 24 && depthBits != 32)
        throw std::invalid_argument("RenderTexture: depth must be 0, 16, 24 or 32 bits");
    width_ = width;
    height_ = height;
}

RenderTexture::~RenderTexture() {
    // The active pointer does not own its target, so it falls back to null, the screen, instead of
    // dangling.
    if (g_active == this) g_active = nullptr;
}

bool RenderTexture::Create() {
    created_ = true;
    Touch();
    return true;
}

// Lets go of the device's data but keeps size, depth and sample count, which are enough to make
// the storage again.
void RenderTexture::Release() {
    created_ = false;
    deviceData.reset();
    Touch();
}

RenderTexture* RenderTexture::active() { return g_active; }
void RenderTexture::SetActive(RenderTexture* target) { g_active = target; }

} // namespace engine
