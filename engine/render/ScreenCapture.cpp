/*
 * Reads the screen back into a texture and writes textures out as PNG or JPEG. A capture to a file
 * goes through the texture capture first, then through the same encoder and temporary-file steps
 * as any other image.
 */
#include "engine/render/ScreenCapture.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"

namespace engine {

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
    auto tex = std::make_shared<Texture2D>(Screen::width(), Screen::height(), TextureFormat::RGB24);
    RenderTexture* previous = RenderTexture::active();
    // Pixels are read from the active target, and null stands for the screen; the caller's target
    // is put back right after the read.
    RenderTexture::SetActive(nullptr);
    tex->ReadPixels({0, 0, Screen::width(), Screen::height()}, 0, 0);
    RenderTexture::SetActive(previous);
    tex->Apply();
    return tex;
}

bool ScreenCapture::CaptureScreenshot(const std::filesystem::path& path, std::string* error) {
    return SaveImage(*CaptureScreenshotAsTexture(), path, 90, error);
}

bool ScreenCapture::SaveImage(const Texture2D& image, const std::filesystem::path& path, int jpegQuality,
                              std::string* error) {
    std::string ext = path.extension().string();
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char may hold.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool jpeg = ext == ".jpg" || ext == ".jpeg";
    const auto bytes = jpeg ? image.EncodeToJPG(jpegQuality) : image.EncodeToPNG();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (bytes.empty()) return fail("the picture could not be encoded");
    std::filesystem::path tmp = path;
    // Appended, not substituted: "shot.png" goes through "shot.png.tmp" in the same folder.
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return fail("cannot write " + tmp.string());
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Pushes buffered bytes out now, so that a full disk shows up in the check below.
        out.flush();
        if (!out) {
            // Closed before removal, because Windows refuses to delete an open file.
            out.close();
            std::error_code ignored;
            std::filesystem::remove(tmp, ignored);
            return fail("cannot write " + tmp.string());
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return fail("cannot replace " + path.string());
    }
    return true;
}

} // namespace engine
