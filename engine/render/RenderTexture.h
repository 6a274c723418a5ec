#pragma once

#include "engine/render/Texture.h"

namespace engine {

/// A texture cameras draw into, with an optional depth buffer. The device makes its storage
/// at the first draw (or `Create`) and drops it on `Release` or destruction.
class RenderTexture final : public Texture {
public:
    /// `depthBits` 0, 16 or 24; `antiAliasing` 1, 2, 4 or 8 samples. Throws
    /// std::invalid_argument for a size below 1 or above 16384.
    RenderTexture(int width, int height, int depthBits = 24, int antiAliasing = 1);
    ~RenderTexture() override;

    [[nodiscard]] int depth() const { return depth_; }
    [[nodiscard]] int antiAliasing() const { return antiAliasing_; }

    /// Makes the device's storage now; true when it exists afterwards.
    bool Create();
    /// Drops the device's storage (the size and settings stay; the next draw makes it again).
    void Release();
    [[nodiscard]] bool IsCreated() const { return created_; }

    /// The target that `Texture2D::ReadPixels` reads; null = the screen. Cameras draw into
    /// their own `targetTexture` whatever is active.
    [[nodiscard]] static RenderTexture* active();
    static void SetActive(RenderTexture* target);

private:
    int depth_;
    int antiAliasing_;
    bool created_ = false;
};

} // namespace engine
