/*
 * Turns a pooled model into a picture: GetSkinnedItem checks a model out and dresses it,
 * RenderItem measures it and frames it under spawnPoint, and RenderSprite then draws once and
 * copies the pixels into a new texture. What RenderItem returns is the shared rTexture, so its
 * content changes with the next model, while a sprite keeps its picture. Awake has to run first,
 * as it finds the camera, pool and spawn point. activeItems tracks what is checked out, and
 * currentRenderTarget decides whether Release also stops the camera.
 */
#include "shop/ItemPreviewSystem.h"

#include <algorithm>
#include <cmath>

#include "core/ObjectPool.h"
#include "engine/canvas/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RectInt.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Fields.h"
#include "shop/ItemPreviewObject.h"

namespace {
constexpr float kRadToDeg = 57.29578f;
}

void ItemPreviewSystem::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "renderEdgeWidth", renderEdgeWidth); }

void ItemPreviewSystem::Awake() {
    cam = gameObject().GetComponentInChildren<engine::Camera>(true);
    rTexture = std::make_shared<engine::RenderTexture>(ITEM_TEX_SIZE, ITEM_TEX_SIZE, 16);
    if (engine::Camera* c = cam.get()) c->targetTexture = rTexture;
    spawnPoint = transform().Find("RenderPosition");
    itemPreviewPool = gameObject().GetComponentInChildren<ObjectPool>(true);
    instance = this;
}

// Clears `instance` just when it still points here, so destroying an older system leaves a newer
// one registered.
void ItemPreviewSystem::OnDestroy() {
    if (instance == this) instance = nullptr;
    if (engine::RenderTexture::active() == rTexture.get()) engine::RenderTexture::SetActive(nullptr);
}

engine::GameObject* ItemPreviewSystem::GetItem(const std::string& itemPartName) {
    ObjectPool* pool = itemPreviewPool.get();
    engine::GameObject* item = pool ? pool->GetObject(itemPartName) : nullptr;
    if (!item) return nullptr;
    activeItems.emplace_back(item);
    item->SetActive(true);
    return item;
}

engine::GameObject* ItemPreviewSystem::GetSkinnedItem(int itemIndex, const std::string& itemPartName) {
    engine::GameObject* item = GetItem(itemPartName);
    if (!item) return nullptr;
    // Initialize comes before Skin. A model without the preview component is returned as it left
    // the pool, undressed.
    if (auto* preview = item->GetComponent<ItemPreviewObject>()) {
        preview->Initialize();
        preview->Skin(itemIndex);
    }
    return item;
}

engine::Bounds ItemPreviewSystem::FindItemBounds(const engine::GameObject& item) const {
    const auto renderers = item.GetComponentsInChildren<engine::Renderer>();
    if (renderers.empty()) return engine::Bounds(item.transform().position(), glm::vec3(0.0f));
    // Starts from the first renderer's box, because an empty box at the origin would stretch the
    // union to (0, 0, 0). Meeting the first box again in the loop changes nothing.
    engine::Bounds bounds = renderers.front()->bounds();
    for (const engine::Renderer* r : renderers) bounds.Encapsulate(r->bounds());
    return bounds;
}

std::shared_ptr<engine::RenderTexture> ItemPreviewSystem::RenderItem(engine::GameObject& item) {
    for (engine::Renderer* r : item.GetComponentsInChildren<engine::Renderer>()) r->gameObject().SetLayer(gameObject().layer());
    // Set before the previous model is released below, so Release sees a different target and
    // neither clears it nor disables the camera.
    currentRenderTarget = &item;
    const engine::Bounds bounds = FindItemBounds(item);
    engine::Camera* camera = cam.get();
    if (camera) {
        const glm::vec3 size = bounds.size();
        float h = size.y;
        // For a model wider than tall, the height that makes its width fit: width 2 at aspect 1
        // gives h = 2.
        if (size.x > size.y) h = size.x / camera->aspect();
        // The camera looks at the render position from its local z; the distance frames the model.
        const float z = std::abs(camera->transform().localPosition().z);
        // Half the height plus the margin, over the distance, is the tangent of half the view
        // angle: h = 1, margin 0.2 and z = 2 give atan(0.35), about 19.3 degrees, so fieldOfView
        // becomes about 38.6. A local z of 0 counts as 1 to avoid dividing by zero.
        const float a = std::atan((h * 0.5f + renderEdgeWidth) / (z > 0.0f ? z : 1.0f));
        camera->fieldOfView = a * kRadToDeg * 2.0f;
    }
    if (engine::Transform* spawn = spawnPoint.get()) {
        for (std::size_t i = 0; i < spawn->childCount(); ++i) {
            engine::GameObject& standing = spawn->GetChild(i)->gameObject();
            // The model may already stand here from an earlier call and must not go back to the
            // pool. The loop ends after one release, which may have changed the children being
            // indexed.
            if (&standing != &item) {
                Release(standing);
                break;
            }
        }
        item.transform().SetParent(spawn, false);
        spawn->SetPosition({-bounds.center.x, -bounds.center.y, transform().position().z});
    }
    if (camera) camera->SetEnabled(true);
    engine::RenderTexture::SetActive(rTexture.get());
    return rTexture;
}

std::shared_ptr<engine::RenderTexture> ItemPreviewSystem::RenderItem(int itemIndex, const std::string& itemPartName) {
    engine::GameObject* item = GetSkinnedItem(itemIndex, itemPartName);
    return item ? RenderItem(*item) : nullptr;
}

std::shared_ptr<engine::Sprite> ItemPreviewSystem::RenderSprite(engine::GameObject& item) {
    RenderItem(item);
    auto texture = std::make_shared<engine::Texture2D>(ITEM_TEX_SIZE, ITEM_TEX_SIZE);
    // Draws now instead of at the next frame, so the pixels exist before ReadPixels copies them.
    // RenderItem has already made rTexture the active texture.
    if (engine::Camera* camera = cam.get()) camera->Render();
    const engine::Rect r = spriteRect();
    texture->ReadPixels({static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width), static_cast<int>(r.height)},
                        0, 0);
    texture->Apply();
    return engine::Sprite::Create(texture, engine::Rect(0, 0, ITEM_TEX_SIZE, ITEM_TEX_SIZE), {0.5f, 0.5f}, 100.0f);
}

std::shared_ptr<engine::Sprite> ItemPreviewSystem::RenderSprite(int itemIndex, const std::string& itemPartName) {
    engine::GameObject* item = GetSkinnedItem(itemIndex, itemPartName);
    if (!item) return nullptr;
    auto sprite = RenderSprite(*item);
    sprite->SetName(std::to_string(itemIndex) + " " + itemPartName);
    return sprite;
}

void ItemPreviewSystem::Release(engine::GameObject& item) {
    if (currentRenderTarget.get() == &item) {
        currentRenderTarget = nullptr;
        if (engine::Camera* camera = cam.get()) camera->SetEnabled(false);
    }
    if (ObjectPool* pool = itemPreviewPool.get()) (void)pool->ReleaseObject(item);
    // Also drops refs whose object no longer exists, so the list does not collect dead entries.
    std::erase_if(activeItems, [&item](const engine::Ref<engine::GameObject>& r) { return r.get() == &item || !r; });
}

void ItemPreviewSystem::ReleaseAll() {
    if (activeItems.empty()) return;
    ObjectPool* pool = itemPreviewPool.get();
    for (const auto& ref : activeItems)
        if (engine::GameObject* item = ref.get(); item && pool) (void)pool->ReleaseObject(*item);
    activeItems.clear();
}

engine::Rect ItemPreviewSystem::spriteRect() const {
    return rTexture ? engine::Rect(0, 0, static_cast<float>(rTexture->width()), static_cast<float>(rTexture->height()))
                    : engine::Rect();
}
