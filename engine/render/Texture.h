#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/resources/Asset.h"

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

/// What all textures share: a name, a size in pixels, sampling, and the device's copy.
class Texture : public Asset {
public:
    virtual ~Texture() = default;

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

    /// Bumped whenever the pixels meant for the device change (`Apply`, a resize).
    [[nodiscard]] std::uint64_t version() const { return version_; }
    /// Storage the device attaches (its texture object); freed with the texture.
    mutable std::shared_ptr<void> deviceData;

protected:
    Texture() = default;
    Texture(const Texture& other)
        : Asset(other), filterMode(other.filterMode), wrapMode(other.wrapMode), width_(other.width_),
          height_(other.height_) {}
    void Touch() { ++version_; }

    int width_ = 0;
    int height_ = 0;

private:
    std::uint64_t version_ = 1;
};

} // namespace engine
