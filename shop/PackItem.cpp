/*
 * Describes one entry of a store pack: the constructor looks the ID up in the data set for its
 * type, copies index and label, and sets IsUnlocked to ask GameData at the time of the call. A
 * nested pack takes its title from PurchasePacks instead and gets no index or picture.
 */
#include "shop/PackItem.h"

#include <array>

#include "core/GameData.h"
#include "online/Translation.h"
#include "shop/CostumeDataSet.h"
#include "shop/DeckDataSet.h"
#include "shop/GraphicDataSet.h"
#include "shop/ItemPreviewSystem.h"
#include "shop/SpecialBoardSet.h"
#include "shop/TruckDataSet.h"
#include "store/PurchasePacks.h"

namespace {
// A missing data set and an unknown ID both come back as null, so the constructor has one case to
// handle.
template <class Set>
const DataSetItem* Find(const std::string& id) {
    Set* set = Set::instance();
    return set ? set->GetData(id) : nullptr;
}
}  // namespace

const char* PackItem::TypeName(Type type) {
    switch (type) {
    case Type::Costume: return "Costume";
    case Type::SpecialBoard: return "SpecialBoard";
    case Type::Trucks: return "Trucks";
    case Type::Deck: return "Deck";
    case Type::Graphic: return "Graphic";
    case Type::Pack: return "Pack";
    case Type::Invalid: break;
    }
    return "";
}

PackItem::PackItem(Type t, std::string id, bool render) : type(t), ID(std::move(id)) {
    if (type == Type::Pack) {
        // A pack as a whole never counts as owned.
        IsUnlocked = [] { return false; };
        if (const auto pack = PurchasePacks::GetPackFromPackProductID(ID)) label = pack->title;
        return;
    }
    const DataSetItem* entry = nullptr;
    switch (type) {
    case Type::Costume: entry = Find<CostumeDataSet>(ID); break;
    case Type::SpecialBoard: entry = Find<SpecialBoardSet>(ID); break;
    case Type::Trucks: entry = Find<TruckDataSet>(ID); break;
    case Type::Deck: entry = Find<DeckDataSet>(ID); break;
    case Type::Graphic: entry = Find<GraphicDataSet>(ID); break;
    default: break;
    }
    // An unknown ID leaves index, label, IsUnlocked and picture as the class initialises them.
    if (!entry) return;
    itemIndex = entry->index;
    label = entry->label;
    // The lambdas capture this copy and not `this`, so they stay valid when the PackItem is copied
    // or moved.
    const int index = itemIndex;
    switch (type) {
    case Type::Costume: IsUnlocked = [index] { return GameData::GetCostumeAvailable(index); }; break;
    case Type::SpecialBoard: IsUnlocked = [index] { return GameData::GetSpecialBoardAvailable(index); }; break;
    case Type::Trucks: IsUnlocked = [index] { return GameData::GetBoardPartAvailable(index, BoardPartType::Trucks); }; break;
    case Type::Deck: IsUnlocked = [index] { return GameData::GetBoardPartAvailable(index, BoardPartType::Deck); }; break;
    case Type::Graphic: IsUnlocked = [index] { return GameData::GetBoardPartAvailable(index, BoardPartType::Graphic); }; break;
    default: break;
    }
    // TypeName doubles as the name of the preview template, so its strings must match the names in
    // the pool. Without a preview system the entry simply has no picture.
    if (render)
        if (ItemPreviewSystem* previews = ItemPreviewSystem::instance) itemImage = previews->RenderSprite(index, TypeName(type));
}

std::string PackItem::partLabel() const {
    // The order must follow the values of Type, which index this array.
    static const std::array<std::string, 6> kKeys = {"common.costume", "common.specialboard", "common.trucks",
                                                     "common.deck",    "common.graphic",      "common.pack"};
    const auto i = static_cast<std::size_t>(type);
    // A negative type turns into a huge unsigned value, so this one comparison covers both ends of
    // the range.
    return i < kKeys.size() ? Translation::Get(kKeys[i]) : std::string();
}
