/*
 * Keeps the window's drawable size in shared statics, clamped to at least 1 × 1, and forwards
 * fullscreen queries and switches to the current render device.
 */
#include "engine/render/Screen.h"

#include <algorithm>

#include "engine/render/RenderDevice.h"

namespace engine {

bool Screen::fullScreen() {
    RenderDevice* d = RenderDevice::Current();
    return d && d->fullscreen();
}

void Screen::SetFullScreen(bool on) {
    if (RenderDevice* d = RenderDevice::Current()) d->SetFullscreen(on);
}

void Screen::SetSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

} // namespace engine
