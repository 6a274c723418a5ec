#pragma once

#include <array>
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// Faces in the engine's order.
enum class CubemapFace { PositiveX, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };

/// Six square faces of one edge length; the sky's texture.
class Cubemap final : public Texture {
public:
    /// Throws std::invalid_argument for an edge below 1 or above 16384.
    Cubemap(int edge, TextureFormat format, bool mipChain = false);

    [[nodiscard]] int edge() const { return width_; }
    [[nodiscard]] TextureFormat format() const { return format_; }
    [[nodiscard]] bool mipChain() const { return mipChain_; }

    /// Replaces one face (bottom row first); throws std::invalid_argument when the count is not
    /// edge × edge. RGB565 and RGB24 quantise as `Texture2D` does.
    void SetPixels32(std::span<const Color32> pixels, CubemapFace face);
    [[nodiscard]] const std::vector<Color32>& GetPixels32(CubemapFace face) const;
    /// Marks the faces for upload at the next draw.
    void Apply() { Touch(); }

private:
    TextureFormat format_;
    bool mipChain_;
    std::array<std::vector<Color32>, 6> faces_;
};

} // namespace engine
