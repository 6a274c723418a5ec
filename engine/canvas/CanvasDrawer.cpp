#include "engine/canvas/CanvasDrawer.h"

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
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

// The screen mesh last made for a graphic of an overlay canvas and everything it was made from:
// the same again gives the same mesh, so the last one is drawn again.
struct MadeMesh {
    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;
    glm::mat4 world{1.0f};
    Color tint, global;
    std::string name;
    std::shared_ptr<Mesh> mesh;
    std::uint64_t collection = 0;  // the last collection that drew it
};

bool Same(const MadeMesh& made, const VertexHelper& vh, const glm::mat4& world, const Color& tint,
          const Color& global, const std::string& name) {
    const auto sameColor = [](const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    return made.vertices.size() == vh.vertices().size() && made.indices == vh.indices() && made.world == world &&
           sameColor(made.tint, tint) && sameColor(made.global, global) && made.name == name &&
           std::memcmp(made.vertices.data(), vh.vertices().data(), made.vertices.size() * sizeof(UIVertex)) == 0;
}

// Keyed by graphic; an entry no collection drew is dropped at the end of the next one.
std::unordered_map<const Graphic*, MadeMesh> madeMeshes;
std::uint64_t collections = 0;

// One frame's collection: the shader colour every graphic is tinted by (it cannot change while
// the frame is collected), the lists reused from graphic to graphic, and, for the canvas being
// collected, its camera and the clip rects of the masks above the current object.
struct Collection {
    Color global;
    VertexHelper vh;
    std::vector<Graphic*> graphics;
    std::vector<CanvasDrawer::Item>& out;
    const Camera* camera = nullptr;
    std::vector<Rect> masks;  // farthest first
};

// The clip of the masks above an object, nearest first as a mask search meets them.
bool ClipOf(const std::vector<Rect>& masks, Rect& clip) {
    if (masks.empty()) return false;
    clip = masks.back();
    for (std::size_t k = masks.size() - 1; k-- > 0;) {
        const Rect& r = masks[k];
        const float x0 = std::max(clip.xMin(), r.xMin()), y0 = std::max(clip.yMin(), r.yMin());
        const float x1 = std::max(x0, std::min(clip.xMax(), r.xMax())), y1 = std::max(y0, std::min(clip.yMax(), r.yMax()));
        clip = Rect::MinMaxRect(x0, y0, x1, y1);
    }
    return true;
}

// The mask of an object that clips its descendants: enabled and on a rect.
const Mask* ClippingMask(const GameObject& object) {
    const auto* mask = object.GetComponent<Mask>();
    return mask && mask->isActiveAndEnabled() && object.GetComponent<RectTransform>() ? mask : nullptr;
}

std::shared_ptr<Mesh> MakeMesh(const VertexHelper& vh, const Transform& node, const Camera* camera, const Color& tint,
                               const Color& global, const std::string& name) {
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
    auto mesh = std::make_shared<Mesh>("Canvas " + name);
    mesh->SetVertices(std::move(positions));
    mesh->SetColors(colors);
    mesh->SetUVs(std::move(uvs));
    mesh->SetTriangles({vh.indices().begin(), vh.indices().end()});
    return mesh;
}

// Collects `node` and its descendants; `parentAlpha` is the canvas groups' alpha above it. The
// groups' alpha and the masks' clips are handed down instead of being searched for upwards
// from every graphic.
void CollectUnder(const Transform& node, Canvas& canvas, Collection& collection, float parentAlpha) {
    const GameObject& object = node.gameObject();
    if (!object.activeInHierarchy()) return;
    std::vector<Graphic*>& graphics = collection.graphics;
    graphics.clear();
    const Canvas* nested = nullptr;
    const Mask* mask = nullptr;
    float groupsAlpha = 1.0f;
    bool ignoreParents = false;
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component* c = object.GetComponentAt(i);
        if (auto* g = GameObject::As<Graphic>(c)) graphics.push_back(g);
        if (auto* group = GameObject::As<CanvasGroup>(c); group && group->isActiveAndEnabled()) {
            groupsAlpha *= group->alpha;
            ignoreParents = ignoreParents || group->ignoreParentGroups;
        }
        if (!mask) mask = GameObject::As<Mask>(c);
        if (!nested) nested = GameObject::As<Canvas>(c);
    }
    if (nested && nested != &canvas && nested->isActiveAndEnabled() && nested->overrideSorting)
        return;  // draws in its own turn
    const float alpha = ignoreParents ? groupsAlpha : groupsAlpha * parentAlpha;
    const bool maskOn = mask && mask->isActiveAndEnabled();
    const Camera* camera = collection.camera;
    const Color global = collection.global;
    VertexHelper& vh = collection.vh;
    Rect clip;
    const bool clipped = ClipOf(collection.masks, clip);
    for (std::size_t k = 0; k < graphics.size(); ++k) {
        Graphic* g = graphics[k];
        if (!g->isActiveAndEnabled()) continue;
        if (maskOn && !mask->showMaskGraphic) continue;
        vh.Clear();
        g->OnPopulateMesh(vh);
        if (vh.currentIndexCount() == 0) continue;
        Color tint = g->tint();
        tint.a *= alpha;
        std::shared_ptr<Mesh> mesh;
        if (camera) {
            // Seen through a camera, which may have moved: made again each frame.
            mesh = MakeMesh(vh, node, camera, tint, global, object.name());
        } else {
            const glm::mat4 world = node.localToWorldMatrix();
            MadeMesh& made = madeMeshes[g];
            if (!made.mesh || !Same(made, vh, world, tint, global, object.name())) {
                made.mesh = MakeMesh(vh, node, nullptr, tint, global, object.name());
                made.vertices = vh.vertices();
                made.indices = vh.indices();
                made.world = world;
                made.tint = tint;
                made.global = global;
                made.name = object.name();
            }
            made.collection = collections;
            mesh = made.mesh;
        }
        CanvasDrawer::Item item;
        item.graphic = g;
        item.mesh = std::move(mesh);
        item.texture = g->mainTexture();
        item.clipped = clipped;
        if (clipped) item.clip = clip;
        collection.out.push_back(std::move(item));
    }
    const bool pushes = maskOn && node.childCount() > 0 && object.GetComponent<RectTransform>();
    if (pushes) collection.masks.push_back(RectTransformUtility::PixelRect(*object.GetComponent<RectTransform>(), camera));
    for (std::size_t i = 0; i < node.childCount(); ++i) CollectUnder(*node.GetChild(i), canvas, collection, alpha);
    if (pushes) collection.masks.pop_back();
}

// Collects a canvas: the groups and masks above its root count as they would for any object.
void CollectCanvas(Canvas& canvas, Collection& collection) {
    collection.camera = canvas.eventCamera();
    collection.masks.clear();
    const Transform* parent = canvas.transform().parent();
    for (const Transform* t = parent; t; t = t->parent())
        if (ClippingMask(t->gameObject()))
            collection.masks.insert(collection.masks.begin(),
                                    RectTransformUtility::PixelRect(*t->gameObject().GetComponent<RectTransform>(), collection.camera));
    CollectUnder(canvas.transform(), canvas, collection, parent ? CanvasGroup::AlphaOf(parent->gameObject()) : 1.0f);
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
    ++collections;
    Collection collection{Shader::GetGlobalColor("globalColor"), {}, {}, out, nullptr, {}};
    for (Canvas* canvas : Canvas::SortedCanvases()) CollectCanvas(*canvas, collection);
    std::erase_if(madeMeshes, [](const auto& entry) { return entry.second.collection != collections; });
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
