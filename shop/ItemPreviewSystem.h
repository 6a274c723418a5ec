#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Camera;
class GameObject;
class RenderTexture;
class Sprite;
}  // namespace engine
class ObjectPool;

/// Pooled 3-D item previews rendered by the system's own camera into one shared 512 x 512
/// texture, or into still sprites. The system's object holds the camera (the first under it),
/// the pool of preview templates (looked up by name: "Head", "Torso", "Legs", "Feet",
/// "Costume", "Deck", "Trucks", "Graphic", "SpecialBoard", "Board") and the child
/// "RenderPosition" where the rendered model stands.
class ItemPreviewSystem : public engine::Serializable<ItemPreviewSystem> {
public:
    static constexpr int ITEM_TEX_SIZE = 512;

    /// The system, set when its object is created.
    static inline ItemPreviewSystem* instance = nullptr;

    /// Metres of margin around a framed model (scene field).
    float renderEdgeWidth = 0.2f;

    engine::Ref<ObjectPool> itemPreviewPool;
    std::vector<engine::Ref<engine::GameObject>> activeItems;
    engine::Ref<engine::Transform> spawnPoint;
    engine::Ref<engine::Camera> cam;
    std::shared_ptr<engine::RenderTexture> rTexture;
    /// The model last rendered, until it is released.
    engine::Ref<engine::GameObject> currentRenderTarget;

    /// A model checked out of the pool by template name, activated; null for an unknown name.
    engine::GameObject* GetItem(const std::string& itemPartName);
    /// `GetItem`, then the model's preview component initialises and dresses as `itemIndex`.
    engine::GameObject* GetSkinnedItem(int itemIndex, const std::string& itemPartName);
    /// Frames the model in the camera, which keeps rendering it into `rTexture` every frame until
    /// the model is released; a model that stood at the render position before is released.
    std::shared_ptr<engine::RenderTexture> RenderItem(engine::GameObject& item);
    std::shared_ptr<engine::RenderTexture> RenderItem(int itemIndex, const std::string& itemPartName);
    /// A still picture of the model (which stays checked out and stays the render target).
    std::shared_ptr<engine::Sprite> RenderSprite(engine::GameObject& item);
    /// The same for a fresh model; the sprite is named "<index> <part name>".
    std::shared_ptr<engine::Sprite> RenderSprite(int itemIndex, const std::string& itemPartName);
    /// The union of the model's active renderers' bounds (empty at the model without any).
    [[nodiscard]] engine::Bounds FindItemBounds(const engine::GameObject& item) const;
    /// Back to the pool; when it was the render target the camera stops.
    void Release(engine::GameObject& item);
    /// Every checked-out model back to the pool; the camera and the render target stay.
    void ReleaseAll();
    /// (0, 0, texture width, texture height).
    [[nodiscard]] engine::Rect spriteRect() const;

    void VisitFields(engine::FieldVisitor& v);

protected:
    void Awake() override;
    void OnDestroy() override;
};
