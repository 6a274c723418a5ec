#pragma once

#include <map>

#include "engine/math/Color.h"
#include "engine/render/RenderDevice.h"

namespace engine {

/// Draws nothing; culls, counts, and remembers each target's clear colour so a read-back
/// gives a plain picture of the right size.
class NullDevice final : public RenderDevice {
public:
    /// Sets `Screen` to the given size.
    NullDevice(int width = 1280, int height = 720);

    [[nodiscard]] std::string_view backendName() const override { return "null"; }
    [[nodiscard]] bool ReadPixels(const RenderTexture* source, const RectInt& rect,
                                  std::vector<std::uint8_t>& rgba) override;

    /// What the last camera drew, in draw order (tests).
    [[nodiscard]] const std::vector<DrawItem>& lastDrawList() const { return lastDrawList_; }

protected:
    void DrawCamera(Camera& camera, RenderTexture* target, const std::vector<DrawItem>& items,
                    const std::vector<DrawBatch>& batches) override;

private:
    std::map<const RenderTexture*, Color> clear_;
    std::vector<DrawItem> lastDrawList_;
};

} // namespace engine
