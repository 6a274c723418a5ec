#pragma once

#include <filesystem>
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/math/Rect.h"
#include "engine/resources/Asset.h"

namespace engine {

class Texture2D;

/// A rectangle of a texture (an atlas, or all of it) drawn by interface images. Pixels count
/// from the texture's bottom-left corner.
/// Content: a ".png"/".jpg" loads as a sprite of the whole picture; a ".json" file names a part
/// of an atlas: {"texture": "Common/UI/Atlas", "rect": [x, y, w, h], "border": [l, b, r, t],
/// "pivot": [0.5, 0.5], "pixelsPerUnit": 100} (all but "texture" optional).
class Sprite final : public Asset {
public:
    /// Throws std::invalid_argument without a texture or when `rect` leaves the texture.
    [[nodiscard]] static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                                        glm::vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                                        glm::vec4 border = glm::vec4(0.0f));

    [[nodiscard]] const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    /// The sprite's pixels in the texture.
    [[nodiscard]] const Rect& rect() const { return rect_; }
    /// The size of `rect`, pixels.
    [[nodiscard]] glm::vec2 size() const { return rect_.size(); }
    /// Fraction of the sprite at its origin.
    [[nodiscard]] glm::vec2 pivot() const { return pivot_; }
    [[nodiscard]] float pixelsPerUnit() const { return pixelsPerUnit_; }
    /// The nine-slice borders in pixels: left, bottom, right, top.
    [[nodiscard]] glm::vec4 border() const { return border_; }
    /// Transparent pixels trimmed off each side (left, bottom, right, top); always 0 here, as
    /// sprites are cut without trimming.
    [[nodiscard]] glm::vec4 padding() const { return glm::vec4(0.0f); }
    /// Texture coordinates of `rect`: uMin, vMin, uMax, vMax.
    [[nodiscard]] glm::vec4 outerUV() const;
    /// Texture coordinates of the rect inside the borders.
    [[nodiscard]] glm::vec4 innerUV() const;

    /// The loaders (see the class comment); throw LoadError for a file they cannot read.
    [[nodiscard]] static std::shared_ptr<Asset> ReadPicture(const std::filesystem::path& file);
    [[nodiscard]] static std::shared_ptr<Asset> ReadJson(const std::filesystem::path& file);

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    glm::vec2 pivot_{0.5f};
    float pixelsPerUnit_ = 100.0f;
    glm::vec4 border_{0.0f};
};

} // namespace engine
