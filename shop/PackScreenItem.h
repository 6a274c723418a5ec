#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/canvas/Sprite.h"
#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "shop/PackItem.h"

namespace engine {
class Button;
class Text;
class UIImage;
}  // namespace engine

/// One content tile of the pack screen: the item's picture ("ItemRender"), its type badge
/// ("Icon") and its type label ("Name").
class PackScreenItem : public engine::Serializable<PackScreenItem> {
public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::UIImage> itemImg;
    engine::Ref<engine::UIImage> itemIcon;
    engine::Ref<engine::Text> itemName;
    /// A badge per `PackItem::Type` (scene field).
    std::vector<std::shared_ptr<engine::Sprite>> itemTypes;
    /// A `Show` that waits for the tile's object to be created.
    std::function<void()> onAwake;

    /// Shows the item; before the tile's creation the call waits for it.
    void Show(const PackItem& data, std::function<void()> onClick);
    [[nodiscard]] std::shared_ptr<engine::Sprite> itemPreview() const;
    /// Shows the picture, or hides the image without one.
    void SetItemPreview(std::shared_ptr<engine::Sprite> sprite);

    void VisitFields(engine::FieldVisitor& v);

protected:
    void Awake() override;
};
