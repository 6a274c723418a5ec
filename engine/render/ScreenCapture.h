#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Texture2D;

/// Pictures of what was drawn, and writing pictures to files.
class ScreenCapture {
public:
    /// The screen (after the last frame) as an RGB24 texture of the screen's size.
    [[nodiscard]] static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture();
    /// Writes the screen to `path`: PNG, or JPEG (quality 90) when the extension is ".jpg" or
    /// ".jpeg"; false (with `error`) when it cannot be encoded or written.
    [[nodiscard]] static bool CaptureScreenshot(const std::filesystem::path& path, std::string* error = nullptr);
    /// Writes a texture by the same extension rule; `jpegQuality` 1..100. The file is written
    /// beside the target and renamed over it, so a failed write never leaves half a picture.
    [[nodiscard]] static bool SaveImage(const Texture2D& image, const std::filesystem::path& path,
                                        int jpegQuality = 90, std::string* error = nullptr);
};

} // namespace engine
