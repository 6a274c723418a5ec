/*
 * Fills the won-item popup and turns its two buttons into dialog results. Fill may run before
 * Awake, so both can look up the parts.
 */
#include "shop/ItemPrizeDisplay.h"

#include "engine/canvas/RawImage.h"
#include "engine/canvas/Text.h"
#include "engine/render/Texture.h"
#include "shop/ScreenLookup.h"

using namespace shopui;

void ItemPrizeDisplay::Awake() {
    PopupDialog::Awake();
    FindParts();
    engine::Transform& xf = transform();
    // The popup equips nothing itself; whoever opened it acts on the result.
    BindButton(xf, "Dialog/Equip", [this] { DismissWithResult(1); });
    BindButton(xf, "Dialog/Close", [this] { DismissWithResult(0); });
}

void ItemPrizeDisplay::FindParts() {
    engine::Transform& xf = transform();
    nameTxt = Under<engine::Text>(xf, "Dialog/Name");
    openContextTxt = Under<engine::Text>(xf, "Dialog/Context");
    prizeRenderer = Under<engine::RawImage>(xf, "Dialog/Picture");
}

void ItemPrizeDisplay::Fill(const std::string& name, std::shared_ptr<engine::Texture> itemRender) {
    // Filled before it first shows, so before it woke: the parts are found here then.
    if (!nameTxt) FindParts();
    if (engine::Text* t = nameTxt.get()) t->SetText(name);
    if (engine::RawImage* image = prizeRenderer.get()) {
        // The null check has to come before the move below, which empties itemRender.
        image->gameObject().SetActive(itemRender != nullptr);
        image->texture = std::move(itemRender);
    }
}
