/*
 * Installs three lookups through which the profile code reads shop content. Each one fetches its
 * set when it is called, not when it is installed, and turns a missing set or entry into a plain
 * "not found" value.
 */
#include "shop/ShopProfileServices.h"

#include "core/GameData.h"
#include "shop/CostumeDataSet.h"
#include "shop/DeckDataSet.h"
#include "shop/GraphicDataSet.h"
#include "shop/ShopItemDataSet.h"
#include "shop/SpecialBoardSet.h"
#include "shop/TruckDataSet.h"

void InstallShopProfileServices() {
    using ItemSet = ProfileServices::ItemSet;
    GameData::services.itemIndexById = [](ItemSet set, const std::string& id) -> int32_t {
        // A set that has not loaded answers -1, the same as a set value outside the switch.
        auto index = [&id](auto* s) { return s ? s->GetIndex(id) : -1; };
        switch (set) {
        case ItemSet::Costume: return index(CostumeDataSet::instance());
        case ItemSet::SpecialBoard: return index(SpecialBoardSet::instance());
        case ItemSet::Truck: return index(TruckDataSet::instance());
        case ItemSet::Deck: return index(DeckDataSet::instance());
        case ItemSet::Graphic: return index(GraphicDataSet::instance());
        }
        return -1;
    };
    GameData::services.costumeCharacter = [](int32_t costume) -> int32_t {
        const CostumeDataSet* set = CostumeDataSet::instance();
        const Costume::Data* entry = set ? set->GetData(costume) : nullptr;
        return entry ? entry->character : -1;
    };
    GameData::services.shopItem = [](const std::string& id) -> std::optional<ProfileServices::ShopItem> {
        const ShopItemDataSet::ShopItemData* item = ShopItemDataSet::GetItem(id);
        // No value means the id is not a shop item, which keeps it apart from an item that credits
        // zero coins and keys.
        if (!item) return std::nullopt;
        return ProfileServices::ShopItem{item->coins, item->keys};
    };
}
