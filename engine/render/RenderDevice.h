#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RectInt.h"
#include "engine/render/ScreenMeshBatch.h"

namespace engine {

class Camera;
class Engine;
class Material;
class Mesh;
class Renderer;
class RenderTexture;
class Texture;
struct DrawBatch;

/// One sub-mesh to draw with one material.
struct DrawItem {
    Renderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    glm::mat4 model{1.0f};
    float depth = 0.0f;  ///< metres along the view, for ordering blended items
    /// The first material of the list that draws exactly as `material` does (same shader,
    /// colour, main texture and its scale and offset: a renderer's own copy of a shared
    /// material often does); items of one look may share a call. Null: `material`.
    const Material* look = nullptr;
    /// Set for a renderer that deforms where drawn (`Renderer::deformTarget`): `mesh` is its
    /// rest mesh, giving the counts, and a device that draws pixels calls `Renderer::Deform`
    /// and draws this one. It stands for the item's mesh in sorting and batching.
    Mesh* deformed = nullptr;

    /// The mesh that tells items apart for sorting and instancing.
    [[nodiscard]] const Mesh* identity() const { return deformed ? deformed : mesh; }
};

/// Counters of the last frame (or manual render), for tests and measurements.
struct RenderStats {
    int cameras = 0;
    int visibleRenderers = 0;
    int drawCalls = 0;       ///< calls made: an instanced batch or a joined overlay run is one
    int materialChanges = 0; ///< how many times a new material was bound: the batches
    std::int64_t triangles = 0;
};

/// The one interface between the world's render state and a backend. Exactly one device is
/// current at a time; it draws every enabled camera in the frame's Render phase, then the
/// overlays (the canvas), then presents. At the start of each frame it handles the window's
/// events: closing asks the engine to quit, focus and minimising reach the components as
/// application focus and pause.
/// - `null`: keeps all state, culls and counts, draws nothing (headless runs and tests);
///   reads back each target filled with the colour its last camera cleared to.
/// - `gl`: an SDL2 window with an OpenGL 3.3 core context.
class RenderDevice {
public:
    virtual ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    /// The game's one call: the `gl` device in a window when `headless` is false and a window
    /// can be opened, else the `null` device (`error`, when given, says why the window could
    /// not be made). The device becomes current and hooks into the frame of the engine that
    /// exists when it is made: make the engine first.
    [[nodiscard]] static std::unique_ptr<RenderDevice> Create(bool headless, std::string* error = nullptr,
                                                              int width = 1280, int height = 720);
    /// The current device, or null.
    [[nodiscard]] static RenderDevice* Current();

    /// "null" or "gl".
    [[nodiscard]] virtual std::string_view backendName() const = 0;

    /// Hands a mesh's arrays to the device (called by `Mesh::UploadMeshData`).
    virtual void UploadMesh(Mesh& mesh) { (void)mesh; }

    /// Draws all enabled cameras in depth order, the overlays, and presents.
    void RenderFrame();
    /// Draws one camera into its target texture, or the screen without one.
    void RenderCamera(Camera& camera);
    /// Reads a rectangle of `source` (null: the screen) as RGBA bytes, bottom row first;
    /// false when the rectangle does not fit the source.
    [[nodiscard]] virtual bool ReadPixels(const RenderTexture* source, const RectInt& rect,
                                          std::vector<std::uint8_t>& rgba) = 0;

    [[nodiscard]] virtual bool fullscreen() const { return fullscreen_; }
    virtual void SetFullscreen(bool on) { fullscreen_ = on; }
    virtual void SetVSync(bool on) { (void)on; }
    virtual void SetTitle(const std::string& title) { (void)title; }
    /// True once the player asked to close the window (the running engine is asked to quit too).
    [[nodiscard]] virtual bool quitRequested() const { return false; }

    /// Drawn after every camera, in the order added (the canvas goes here).
    int AddOverlay(std::function<void()> draw);
    void RemoveOverlay(int id);
    /// Draws a 2-D mesh on top of the screen, for overlays: positions in screen pixels from the
    /// bottom left (z ignored), vertex colours × `texture` (white when null; a render texture
    /// shows what it holds), alpha-blended, no depth test; `clip` limits drawing to a pixel
    /// rectangle. Call it from an overlay callback. Consecutive meshes with the same texture
    /// and clip are joined and drawn with one call when the callback returns (or a mesh that
    /// cannot join comes), in the order given.
    void DrawScreenMesh(const Mesh& mesh, const Texture* texture, const RectInt* clip = nullptr);

    [[nodiscard]] const RenderStats& lastFrame() const { return lastFrame_; }

protected:
    RenderDevice();
    /// Every item the camera draws, opaque ones grouped by shader, material and mesh (the
    /// batches), then the blended ones back to front.
    [[nodiscard]] std::vector<DrawItem> BuildDrawList(Camera& camera);
    /// Draws one camera's list into `target` (null: the screen), one call per batch: the items
    /// of a batch of more than one are instances of one mesh.
    virtual void DrawCamera(Camera& camera, RenderTexture* target, const std::vector<DrawItem>& items,
                            const std::vector<DrawBatch>& batches) = 0;
    /// Draws one (possibly joined) overlay mesh; the base only counts it.
    virtual void DrawScreenBatch(const Mesh& mesh, const Texture* texture, const RectInt* clip);
    virtual void Present() {}
    /// At the start of each frame (before input is read): the window's own events.
    virtual void PollWindow() {}

    RenderStats stats_;

private:
    struct Overlay {
        int id;
        std::function<void()> draw;
    };
    std::vector<Overlay> overlays_;
    int lastOverlay_ = 0;
    RenderStats lastFrame_;
    Engine* engine_ = nullptr;
    int hook_ = -1;
    int pollHook_ = -1;
    bool fullscreen_ = false;
    std::vector<Renderer*> visible_;
    ScreenMeshBatch screenBatch_;
    ScreenMeshBatch::Draw drawScreenBatch_;
};

} // namespace engine
