/*
 * Runs a frame for whichever backend derives from the device. The engine's Render hook calls
 * RenderFrame, which takes each camera through culling, a sorted draw list and its split into
 * batches, and hands these to the backend's DrawCamera. Overlays follow: their callbacks queue
 * screen meshes that reach the backend through DrawScreenBatch, and Present ends the frame.
 * Counters gather in stats_ along the way and are copied to lastFrame_ once the frame is complete.
 */
#include "engine/render/RenderDevice.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Culling.h"
#include "engine/render/DrawBatch.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/NullDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/gl/GlDevice.h"

namespace engine {
namespace {
RenderDevice* g_current = nullptr;
}

// The stored callback calls a virtual method, so joined overlay meshes reach the backend's
// override even though the callback is built here in the base. A later device takes over as the
// current one.
RenderDevice::RenderDevice()
    : drawScreenBatch_([this](const Mesh& mesh, const Texture* texture, const RectInt* clip) {
          DrawScreenBatch(mesh, texture, clip);
      }) {
    g_current = this;
    if (Engine::Exists()) {
        engine_ = &Engine::Current();
        hook_ = engine_->AddHook(FramePhase::Render, [this] { RenderFrame(); });
        pollHook_ = engine_->AddHook(FramePhase::PollInput, [this] { PollWindow(); });
    }
}

RenderDevice::~RenderDevice() {
    // Hook ids mean something only to the engine that issued them, so nothing is removed when that
    // engine is gone or another has taken its place.
    if (hook_ >= 0 && Engine::Exists() && &Engine::Current() == engine_) {
        engine_->RemoveHook(hook_);
        engine_->RemoveHook(pollHook_);
    }
    // A newer device may already be current; destroying an older one must not clear it.
    if (g_current == this) g_current = nullptr;
}

std::unique_ptr<RenderDevice> RenderDevice::Create(bool headless, std::string* error, int width, int height) {
    if (!headless) {
        std::string why;
        if (auto gl = GlDevice::Open(width, height, "Zorbi Skater", &why)) return gl;
        if (error) *error = why;
    }
    return std::make_unique<NullDevice>(width, height);
}

RenderDevice* RenderDevice::Current() { return g_current; }

void RenderDevice::RenderFrame() {
    stats_ = {};
    for (Camera* camera : Camera::allCameras()) RenderCamera(*camera);
    screenBatch_.BeginFrame();
    for (auto& o : overlays_) {
        o.draw();
        // Flushing after each callback keeps one overlay's meshes from being joined with the next
        // one's, and draws them before the next overlay starts.
        screenBatch_.Flush(drawScreenBatch_);
    }
    Present();
    lastFrame_ = stats_;
}

void RenderDevice::RenderCamera(Camera& camera) {
    ++stats_.cameras;
    // The active render texture is only what read-backs read: a camera without a target of its
    // own draws to the screen, so a capture spread over frames is not overwritten.
    RenderTexture* target = camera.targetTexture.get();
    const auto items = BuildDrawList(camera);
    DrawCamera(camera, target, items, DrawBatch::Split(items));
}

// Turns the culled renderers into one item per sub-mesh, gives each material a look, then sorts so
// that items able to share a call end up side by side.
std::vector<DrawItem> RenderDevice::BuildDrawList(Camera& camera) {
    Culling::CollectVisible(camera, visible_);
    stats_.visibleRenderers += static_cast<int>(visible_.size());
    std::vector<DrawItem> items;
    items.reserve(visible_.size());
    const glm::vec3 eye = camera.transform().position();
    const glm::vec3 forward = camera.transform().forward();
    for (Renderer* r : visible_) {
        glm::mat4 model(1.0f);
        const Mesh* mesh = r->PrepareDraw(camera, model);
        if (!mesh || mesh->vertexCount() == 0) continue;
        const auto& mats = r->sharedMaterials();
        if (mats.empty()) continue;
        // A mesh deformed where drawn is ordered by the renderer's bounds: its pose is not built.
        Mesh* deformed = r->deformTarget();
        const glm::vec3 centre =
            deformed ? r->bounds().center : glm::vec3(model * glm::vec4(mesh->bounds().center, 1.0f));
        // Distance along the view direction, not straight-line distance: with the eye at the
        // origin looking along (0, 0, 1), a centre at (3, 0, 10) has depth 10.
        const float depth = glm::dot(centre - eye, forward);
        // Sub-meshes beyond the material list reuse the last material: three sub-meshes with two
        // materials take 0, 1, 1. A mesh reporting no sub-meshes still yields one item, for
        // sub-mesh 0.
        for (int s = 0; s < std::max(1, mesh->subMeshCount()); ++s) {
            const Material* m = mats[std::min(static_cast<std::size_t>(s), mats.size() - 1)].get();
            if (!m) continue;
            items.push_back({r, mesh, s, m, model, depth, nullptr, deformed});
        }
    }
    // Each material's look: the first material of this list that draws as it does.
    std::vector<const Material*> looks;
    // Remembers the answer per material, so SameLook runs only when a material first appears. With
    // A, B drawing like A, and C, looks becomes A, C and B maps to A.
    std::unordered_map<const Material*, const Material*> lookOf;
    for (DrawItem& item : items) {
        auto [it, added] = lookOf.emplace(item.material, item.material);
        if (added) {
            for (const Material* look : looks)
                if (DrawBatch::SameLook(*look, *item.material)) {
                    it->second = look;
                    break;
                }
            if (it->second == item.material) looks.push_back(item.material);
        }
        item.look = it->second;
    }
    // The queue decides first, so queue 3100 draws after 3000 whatever the depths. The pointer
    // comparisons only bring equal things together; the order between groups has no meaning.
    // Blended items of equal depth keep their list order because the sort is stable.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        const int qa = a.material->renderQueue(), qb = b.material->renderQueue();
        if (qa != qb) return qa < qb;
        if (qa >= 3000) return a.depth > b.depth;  // blended: far to near
        if (a.material->kind() != b.material->kind()) return a.material->kind() < b.material->kind();
        if (a.look != b.look) return a.look < b.look;
        if (a.identity() != b.identity()) return a.identity() < b.identity();  // copies of one mesh: one instanced draw
        if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
        return a.material < b.material;
    });
    return items;
}

int RenderDevice::AddOverlay(std::function<void()> draw) {
    overlays_.push_back({++lastOverlay_, std::move(draw)});
    return lastOverlay_;
}

void RenderDevice::DrawScreenMesh(const Mesh& mesh, const Texture* texture, const RectInt* clip) {
    screenBatch_.Add(mesh, texture, clip, drawScreenBatch_);
}

// Counts one call per sub-mesh; only triangle lists add to the triangle count, so 36 indices add
// 12.
void RenderDevice::DrawScreenBatch(const Mesh& mesh, const Texture* texture, const RectInt* clip) {
    (void)texture;
    (void)clip;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        ++stats_.drawCalls;
        if (mesh.GetTopology(s) == MeshTopology::Triangles)
            stats_.triangles += static_cast<std::int64_t>(mesh.GetIndices(s).size() / 3);
    }
}

void RenderDevice::RemoveOverlay(int id) {
    std::erase_if(overlays_, [id](const Overlay& o) { return o.id == id; });
}

} // namespace engine
