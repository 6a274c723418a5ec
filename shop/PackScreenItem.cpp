/*
 * Fills one tile with an item's picture, badge, label and click action. Awake finds the child
 * widgets, and Show depends on them, so a Show that comes too early is stored in onAwake and
 * replayed once the lookup is done.
 */
#include "shop/PackScreenItem.h"

#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "shop/ScreenLookup.h"

void PackScreenItem::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "itemTypes", itemTypes); }

void PackScreenItem::Awake() {
    button = gameObject().GetComponentInChildren<engine::Button>(true);
    itemImg = shopui::Under<engine::UIImage>(transform(), "ItemRender");
    itemIcon = shopui::Under<engine::UIImage>(transform(), "Icon");
    itemName = shopui::Under<engine::Text>(transform(), "Name");
    if (onAwake) {
        // Moved out and cleared before the call: if no button was found, Show stores a new
        // request, which a later reset would erase.
        auto pending = std::move(onAwake);
        onAwake = nullptr;
        pending();
    }
}

void PackScreenItem::Show(const PackItem& data, std::function<void()> onClick) {
    if (!button) {
        // Keeps copies, since the caller's item may be gone by then; a later early call replaces
        // this one.
        onAwake = [this, data, onClick] { Show(data, onClick); };
        return;
    }
    // Tiles are reused between packs, so the previous item's action must go first.
    button->onClick.RemoveAllListeners();
    if (onClick) button->onClick.AddListener(std::move(onClick));
    SetItemPreview(data.itemImage);
    const auto t = static_cast<std::size_t>(data.type);
    if (auto* icon = itemIcon.get()) icon->sprite = t < itemTypes.size() ? itemTypes[t] : nullptr;
    if (auto* name = itemName.get()) name->SetText(data.partLabel());
}

std::shared_ptr<engine::Sprite> PackScreenItem::itemPreview() const {
    return itemImg ? itemImg->sprite : nullptr;
}

void PackScreenItem::SetItemPreview(std::shared_ptr<engine::Sprite> sprite) {
    engine::UIImage* image = itemImg.get();
    if (!image) return;
    // The pointer is tested before the move below empties it.
    image->gameObject().SetActive(sprite != nullptr);
    image->sprite = std::move(sprite);
}
