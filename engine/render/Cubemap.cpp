/*
 * Keeps six square faces of pixels in memory, each replaced whole and read back by reference. New
 * pixels pass through a temporary Texture2D of the cubemap's format, so what is read back can
 * differ from what was written.
 */
#include "engine/render/Cubemap.h"

#include <stdexcept>

namespace engine {

Cubemap::Cubemap(int edge, TextureFormat format, bool mipChain) : format_(format), mipChain_(mipChain) {
    if (edge < 1 || edge > 16384) throw std::invalid_argument("Cubemap: edge must be 1 to 16384 pixels");
    width_ = height_ = edge;
    // Faces start opaque black, so reading one that was never set still yields edge × edge pixels.
    for (auto& f : faces_) f.assign(static_cast<std::size_t>(edge) * edge, Color32(0, 0, 0, 255));
}

void Cubemap::SetPixels32(std::span<const Color32> pixels, CubemapFace face) {
    if (pixels.size() != static_cast<std::size_t>(width_) * height_)
        throw std::invalid_argument("Cubemap.SetPixels32: pixel count does not match the face size");
    // Quantise through a texture of the face size so formats behave exactly like Texture2D.
    Texture2D row(width_, height_, format_);
    row.SetPixels32(pixels);
    faces_[static_cast<std::size_t>(face)] = row.GetPixels32();
}

const std::vector<Color32>& Cubemap::GetPixels32(CubemapFace face) const {
    return faces_[static_cast<std::size_t>(face)];
}

} // namespace engine
