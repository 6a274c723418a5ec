#include "engine/canvas/CanvasDrawer.h"

#include <cmath>
#include <memory>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/Mask.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/RectInt.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Shader.h"

namespace engine {
namespace {
// The overlay holds `token`; when its device is destroyed the token dies with it, so a new
// device (even one made at the old one's address) gets the overlay again.
const RenderDevice* installedOn = nullptr;
std::weak_ptr<int> installedToken;

// One frame's collection: the shader colour every graphic is tinted by (it cannot change while
// the frame is collected) and the lists reused from graphic to graphic.
struct Collection {
    Color global;
    VertexHelper vh;
    std::vector<Graphic*> graphics;
    std::vector<CanvasDrawer::Item>& out;
};

void CollectUnder(const Transform& node, Canvas& canvas, Collection& collection) {
    const GameObject& object = node.gameObject();
    if (!object.activeInHierarchy()) return;
    if (auto* nested = object.GetComponent<Canvas>();
        nested && nested != &canvas && nested->isActiveAndEnabled() && nested->overrideSorting)
        return;  // draws in its own turn
    std::vector<Graphic*>& graphics = collection.graphics;
    graphics.clear();
    object.GetComponents(graphics);
    const Camera* camera = canvas.eventCamera();
    const Color global = collection.global;
    VertexHelper& vh = collection.vh;
    for (std::size_t k = 0; k < graphics.size(); ++k) {
        Graphic* g = graphics[k];
        if (!g->isActiveAndEnabled()) continue;
        if (auto* mask = object.GetComponent<Mask>(); mask && mask->isActiveAndEnabled() && !mask->showMaskGraphic)
            continue;
        vh.Clear();
        g->OnPopulateMesh(vh);
        if (vh.currentIndexCount() == 0) continue;
        Color tint = g->tint();
        tint.a *= CanvasGroup::AlphaOf(object);
        const std::size_t count = vh.vertices().size();
        std::vector<glm::vec3> positions;
        std::vector<Color> colors;
        std::vector<glm::vec2> uvs;
        positions.reserve(count);
        colors.reserve(count);
        uvs.reserve(count);
        for (const UIVertex& v : vh.vertices()) {
            const glm::vec3 world = node.TransformPoint(v.position);
            positions.emplace_back(RectTransformUtility::WorldToScreenPoint(camera, world), 0.0f);
            colors.push_back({v.color.r * tint.r * global.r, v.color.g * tint.g * global.g,
                              v.color.b * tint.b * global.b, v.color.a * tint.a * global.a});
            uvs.push_back(v.uv0);
        }
        auto mesh = std::make_shared<Mesh>("Canvas " + object.name());
        mesh->SetVertices(std::move(positions));
        mesh->SetColors(colors);
        mesh->SetUVs(std::move(uvs));
        mesh->SetTriangles({vh.indices().begin(), vh.indices().end()});
        CanvasDrawer::Item item;
        item.graphic = g;
        item.mesh = std::move(mesh);
        item.texture = g->mainTexture();
        item.clipped = Mask::ClipRectFor(object, camera, false, item.clip);
        collection.out.push_back(std::move(item));
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) CollectUnder(*node.GetChild(i), canvas, collection);
}
} // namespace

void CanvasDrawer::EnsureInstalled() {
    RenderDevice* device = RenderDevice::Current();
    if (!device || (device == installedOn && !installedToken.expired())) return;
    auto token = std::make_shared<int>(0);
    installedOn = device;
    installedToken = token;
    device->AddOverlay([token] { Draw(); });
}

std::vector<CanvasDrawer::Item> CanvasDrawer::Collect() {
    Canvas::ForceUpdateCanvases();
    std::vector<Item> out;
    Collection collection{Shader::GetGlobalColor("globalColor"), {}, {}, out};
    for (Canvas* canvas : Canvas::SortedCanvases()) CollectUnder(canvas->transform(), *canvas, collection);
    return out;
}

void CanvasDrawer::Draw() {
    RenderDevice* device = RenderDevice::Current();
    if (!device) return;
    for (const Item& item : Collect()) {
        if (item.clipped) {
            const RectInt clip{static_cast<int>(std::floor(item.clip.x)), static_cast<int>(std::floor(item.clip.y)),
                               static_cast<int>(std::ceil(item.clip.width)), static_cast<int>(std::ceil(item.clip.height))};
            device->DrawScreenMesh(*item.mesh, item.texture, &clip);
        } else {
            device->DrawScreenMesh(*item.mesh, item.texture);
        }
    }
}

} // namespace engine
