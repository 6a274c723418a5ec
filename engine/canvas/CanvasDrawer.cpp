#include "engine/canvas/CanvasDrawer.h"

#include <cmath>
#include <cstring>
#include <string>
#include <memory>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/Mask.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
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
CanvasDrawer::Work work;
std::uint64_t collections = 0;  // collections so far, the one under way included

// One frame's collection: the shader colour every graphic is tinted by (it cannot change while
// the frame is collected), the lists reused from graphic to graphic, the draw list being written
// and, for the canvas being collected, its camera and view, its root's scale factor, and the
// clip rects of the masks above the current object.
struct Collection {
    explicit Collection(std::vector<CanvasDrawer::Item>& list) : out(list) {}
    Color global;
    std::vector<CanvasDrawer::Item>& out;
    std::size_t written = 0;
    VertexHelper vh;
    MeshInputs inputs;
    std::vector<Graphic*> graphics;
    const Camera* camera = nullptr;
    glm::mat4 view{1.0f};
    Rect pixels;
    float rootScale = 1.0f;
    std::vector<Rect> masks;  // farthest first
    CanvasDrawer::Work work;
std::uint64_t collections = 0;  // collections so far, the one under way included
};

bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
// Bit for bit: a matrix computed again from the same pose is the same.
bool SameMatrix(const glm::mat4& a, const glm::mat4& b) { return std::memcmp(&a, &b, sizeof(glm::mat4)) == 0; }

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

// True when no one but the drawer holds `drawn`'s screen mesh: `drawn` itself and the slot of
// the last draw list it is still in. Only then may it change in place (a caller keeping an
// earlier frame's list keeps that frame's meshes).
bool OnlyDrawerHolds(const DrawnMesh& drawn, const Collection& collection) {
    long known = 1;
    const std::vector<CanvasDrawer::Item>& list = collection.out;
    if (drawn.listedIn + 1 == collections && drawn.listIndex >= collection.written && drawn.listIndex < list.size() &&
        list[drawn.listIndex].mesh == drawn.mesh)
        ++known;
    return drawn.mesh.use_count() == known;
}

// Brings `g`'s kept meshes up to date and answers its screen mesh (null when it draws nothing).
// Its own mesh is built again only when its inputs (its rect, the canvases' scale and what the
// graphic writes) changed; of the screen mesh only what changed is made again: the positions
// for a new pose or view, the colours for a new tint, alpha or global colour.
const std::shared_ptr<Mesh>& DrawnScreenMesh(Graphic& g, const Transform& node, const RectTransform* rect,
                                             const Rect& placed, float nearestScale, float alpha,
                                             Collection& collection) {
    DrawnMesh& drawn = g.drawnMesh();
    MeshInputs& in = collection.inputs;
    in.Clear();
    if (rect) {
        in.Add(placed);
        in.Add(rect->pivot());
    }
    in.Add(collection.rootScale);
    in.Add(nearestScale);
    g.WriteMeshInputs(in);
    const bool rebuilt = !drawn.built || !(in == drawn.inputs);
    if (rebuilt) {
        VertexHelper& vh = collection.vh;
        vh.Clear();
        g.OnPopulateMesh(vh);
        drawn.inputs.swap(in);
        drawn.vertices = vh.vertices();
        drawn.indices = vh.indices();
        drawn.built = true;
        ++collection.work.meshesBuilt;
    }
    std::shared_ptr<Mesh>& mesh = drawn.mesh;
    if (drawn.indices.empty()) {
        mesh.reset();
        return mesh;
    }
    Color tint = g.tint();
    tint.a *= alpha;
    const Color& global = collection.global;
    const glm::mat4 world = node.localToWorldMatrix();
    const bool moved = rebuilt || !mesh || !SameMatrix(drawn.world, world) || drawn.camera != collection.camera ||
                       (collection.camera && (!SameMatrix(drawn.view, collection.view) ||
                                              !SameRect(drawn.pixels, collection.pixels)));
    const bool recoloured = rebuilt || !mesh || !SameColor(drawn.color, tint) || !SameColor(drawn.global, global);
    if (!moved && !recoloured) return mesh;
    const bool fresh = !mesh || !OnlyDrawerHolds(drawn, collection);
    if (fresh) mesh = std::make_shared<Mesh>("Canvas " + node.gameObject().name());
    if (fresh || moved) {
        std::vector<glm::vec3> positions;
        positions.reserve(drawn.vertices.size());
        for (const UIVertex& v : drawn.vertices) {
            const glm::vec3 p = glm::vec3(world * glm::vec4(v.position, 1.0f));
            positions.emplace_back(collection.camera ? RectTransformUtility::WorldToScreenPoint(collection.camera, p)
                                                     : glm::vec2(p),
                                   0.0f);
        }
        mesh->SetVertices(std::move(positions));
    }
    if (fresh || recoloured) {
        std::vector<Color32> colors;
        colors.reserve(drawn.vertices.size());
        for (const UIVertex& v : drawn.vertices)
            colors.emplace_back(Color{v.color.r * tint.r * global.r, v.color.g * tint.g * global.g,
                                      v.color.b * tint.b * global.b, v.color.a * tint.a * global.a});
        mesh->SetColors(std::move(colors));
    }
    if (fresh || rebuilt) {
        std::vector<glm::vec2> uvs;
        uvs.reserve(drawn.vertices.size());
        for (const UIVertex& v : drawn.vertices) uvs.push_back(v.uv0);
        mesh->SetUVs(std::move(uvs));
        mesh->SetTriangles(drawn.indices);
    }
    drawn.world = world;
    drawn.color = tint;
    drawn.global = global;
    drawn.camera = collection.camera;
    drawn.view = collection.view;
    drawn.pixels = collection.pixels;
    ++collection.work.screenMeshesUpdated;
    return mesh;
}

// Writes the next item of the draw list in place: a frame that draws what the last one drew
// leaves the list as it was.
void Emit(Collection& collection, Graphic* g, const std::shared_ptr<Mesh>& mesh, bool clipped, const Rect& clip) {
    DrawnMesh& drawn = g->drawnMesh();
    drawn.listedIn = collections;
    drawn.listIndex = collection.written;
    if (collection.written == collection.out.size()) collection.out.emplace_back();
    CanvasDrawer::Item& item = collection.out[collection.written++];
    item.graphic = g;
    if (item.mesh != mesh) item.mesh = mesh;
    item.texture = g->mainTexture();
    item.clipped = clipped;
    item.clip = clipped ? clip : Rect{};
}

// Collects `node` and its descendants; `parentAlpha` is the canvas groups' alpha above it,
// `parentRect` the parent's rect (null above the first rect) and `nearestScale` the scale factor
// of the nearest canvas. The groups' alpha, the masks' clips and the rects are handed down
// instead of being searched for upwards from every graphic.
void CollectUnder(const Transform& node, Canvas& canvas, Collection& collection, float parentAlpha,
                  const Rect* parentRect, float nearestScale) {
    const GameObject& object = node.gameObject();
    if (!object.activeInHierarchy()) return;
    std::vector<Graphic*>& graphics = collection.graphics;
    graphics.clear();
    const Canvas* nested = nullptr;
    const Mask* mask = nullptr;
    const RectTransform* rect = nullptr;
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
        if (!rect) rect = GameObject::As<RectTransform>(c);
    }
    if (nested && nested->isActiveAndEnabled()) {
        if (nested != &canvas && nested->overrideSorting) return;  // draws in its own turn
        nearestScale = nested->scaleFactor();
    }
    const float alpha = ignoreParents ? groupsAlpha : groupsAlpha * parentAlpha;
    const bool maskOn = mask && mask->isActiveAndEnabled();
    const Rect placed = rect ? rect->RectWithin(parentRect) : Rect{};
    Rect clip;
    const bool clipped = ClipOf(collection.masks, clip);
    for (std::size_t k = 0; k < graphics.size(); ++k) {
        Graphic* g = graphics[k];
        if (!g->isActiveAndEnabled()) continue;
        if (maskOn && !mask->showMaskGraphic) continue;
        const std::shared_ptr<Mesh>& mesh = DrawnScreenMesh(*g, node, rect, placed, nearestScale, alpha, collection);
        if (mesh) Emit(collection, g, mesh, clipped, clip);
    }
    const bool pushes = maskOn && node.childCount() > 0 && rect;
    if (pushes) collection.masks.push_back(RectTransformUtility::PixelRect(*rect, collection.camera));
    for (std::size_t i = 0; i < node.childCount(); ++i)
        CollectUnder(*node.GetChild(i), canvas, collection, alpha, rect ? &placed : nullptr, nearestScale);
    if (pushes) collection.masks.pop_back();
}

// Collects a canvas: the groups and masks above its root count as they would for any object.
void CollectCanvas(Canvas& canvas, Collection& collection) {
    const Camera* camera = canvas.eventCamera();
    collection.camera = camera;
    collection.view = camera ? camera->projectionMatrix() * camera->worldToCameraMatrix() : glm::mat4(1.0f);
    collection.pixels = camera ? camera->pixelRect() : Rect{};
    collection.rootScale = canvas.rootCanvas().scaleFactor();
    collection.masks.clear();
    const Transform* parent = canvas.transform().parent();
    for (const Transform* t = parent; t; t = t->parent())
        if (ClippingMask(t->gameObject()))
            collection.masks.insert(collection.masks.begin(),
                                    RectTransformUtility::PixelRect(*t->gameObject().GetComponent<RectTransform>(), camera));
    // An overriding nested canvas lies inside its parents' rects.
    const RectTransform* parentRect = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    const Rect above = parentRect ? parentRect->rect() : Rect{};
    CollectUnder(canvas.transform(), canvas, collection, parent ? CanvasGroup::AlphaOf(parent->gameObject()) : 1.0f,
                 parentRect ? &above : nullptr, canvas.scaleFactor());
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

const std::vector<CanvasDrawer::Item>& CanvasDrawer::Collect() {
    static std::vector<Item> drawList;
    Canvas::ForceUpdateCanvases();
    ++collections;
    Collection collection(drawList);
    collection.global = Shader::GetGlobalColor("globalColor");
    for (Canvas* canvas : Canvas::SortedCanvases()) CollectCanvas(*canvas, collection);
    drawList.resize(collection.written);
    work = collection.work;
    return drawList;
}

const CanvasDrawer::Work& CanvasDrawer::lastWork() { return work; }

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
