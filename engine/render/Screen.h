#pragma once

namespace engine {

/// The size of the window's drawable area in pixels. Headless it stays at the size the null
/// device was made with (1280 × 720 by default).
class Screen {
public:
    [[nodiscard]] static int width() { return width_; }
    [[nodiscard]] static int height() { return height_; }
    [[nodiscard]] static bool fullScreen();
    /// Switches the window between fullscreen (desktop size) and windowed; headless it is
    /// only remembered.
    static void SetFullScreen(bool on);

    /// Set by the render device when the window is made or resized.
    static void SetSize(int width, int height);

private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
};

} // namespace engine
