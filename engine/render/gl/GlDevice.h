#pragma once

#include <memory>
#include <string>

#include "engine/render/RenderDevice.h"

namespace engine {

/// Draws with OpenGL 3.3 core in an SDL2 window (resizable; fullscreen toggles to the desktop
/// size; F11 or Alt+Enter toggles it). Colours are in gamma space end to end, as the baked
/// vertex colours are authored. Closing the window asks the running engine to quit.
class GlDevice final : public RenderDevice {
public:
    /// Opens the window and its context; null (with `error` set) when there is no display or
    /// no OpenGL 3.3.
    [[nodiscard]] static std::unique_ptr<GlDevice> Open(int width, int height, const std::string& title,
                                                        std::string* error);
    ~GlDevice() override;

    [[nodiscard]] std::string_view backendName() const override { return "gl"; }
    void UploadMesh(Mesh& mesh) override;
    [[nodiscard]] bool ReadPixels(const RenderTexture* source, const RectInt& rect,
                                  std::vector<std::uint8_t>& rgba) override;
    [[nodiscard]] bool fullscreen() const override;
    void SetFullscreen(bool on) override;
    void SetVSync(bool on) override;
    void SetTitle(const std::string& title) override;
    [[nodiscard]] bool quitRequested() const override;

    struct State;  // the window, context and GL objects (GlDevice.cpp)

protected:
    void DrawCamera(Camera& camera, RenderTexture* target, const std::vector<DrawItem>& items,
                    const std::vector<DrawBatch>& batches) override;
    void DrawScreenBatch(const Mesh& mesh, const Texture* texture, const RectInt* clip) override;
    void Present() override;
    void PollWindow() override;

private:
    explicit GlDevice(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

} // namespace engine
