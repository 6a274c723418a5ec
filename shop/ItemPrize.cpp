/*
 * Draws a random prize, unlocks it in GameData and hands back an action that equips it later. Get
 * picks the routine for the kind, that routine takes an entry through GetItem, and Get then
 * rebuilds the affected pools so the next draw takes the unlock into account. The pools live in
 * the static prizePool, shared by all callers and filled on the first draw.
 */
#include "shop/ItemPrize.h"

#include "core/GameData.h"
#include "engine/math/Random.h"
#include "shop/Costume.h"
#include "shop/CostumeDataSet.h"
#include "shop/DeckDataSet.h"
#include "shop/GraphicDataSet.h"
#include "shop/SpecialBoardSet.h"
#include "shop/TruckDataSet.h"

namespace {
// A data set without an instance counts as an empty pool, so a draw from it yields no prize.
template <class Set, class... Args>
std::vector<DataSetItem*> Pool(Args... args) {
    Set* set = Set::instance();
    return set ? set->GetWinnableItems(args...) : std::vector<DataSetItem*>{};
}

// The cast is unchecked: pass entries of the costume set only.
int CharacterOf(const DataSetItem& item) { return static_cast<const Costume::Data&>(item).characterIndex(); }
}  // namespace

std::optional<ItemPrize> ItemPrize::Get(Type type) {
    std::optional<ItemPrize> prize;
    const int t = static_cast<int>(type);
    if (t >= 0 && t <= 3) prize = GetCostumePart(t);
    else if (type == Type::CostumeSet) prize = GetCostume();
    else if (t >= 5 && t <= 7) prize = GetBoardPart(t - 5);
    else if (type == Type::SpecialBoard) prize = GetSpecialBoard();
    else return std::nullopt;
    // Runs after the unlock, since the winnable lists depend on what is owned. Calling one of the
    // Get... routines directly skips this and leaves the old pools in place.
    RefreshPrizeType(type);
    return prize;
}

std::optional<ItemPrize> ItemPrize::GetCostumePart(int partIndex) {
    DataSetItem* item = GetItem(CostumePartToItemType(partIndex));
    if (!item) return std::nullopt;
    const int index = item->index;
    GameData::SetCostumePartUnlocked(index, partIndex);
    const int character = CharacterOf(*item);
    return ItemPrize{item,
                     [index, partIndex, character] {
                         GameData::SetCostumeForPart(index, partIndex);
                         GameData::SetCharacter(character);
                     },
                     Costume::PartName(static_cast<Costume::PartType>(partIndex))};
}

std::optional<ItemPrize> ItemPrize::GetCostume() {
    DataSetItem* item = GetItem(Type::CostumeSet);
    if (!item) return std::nullopt;
    const int index = item->index;
    GameData::SetCostumeUnlocked(index);
    const int character = CharacterOf(*item);
    return ItemPrize{item,
                     [index, character] {
                         GameData::SetCostume(index);
                         GameData::SetCharacter(character);
                     },
                     "Costume"};
}

std::optional<ItemPrize> ItemPrize::GetBoardPart(int partIndex) {
    // Guards kNames and keeps the type within the board kinds: -1 would map to 4, CostumeSet, and
    // 3 to 8, SpecialBoard.
    if (partIndex < 0 || partIndex > 2) return std::nullopt;
    DataSetItem* item = GetItem(BoardPartToItemType(partIndex));
    if (!item) return std::nullopt;
    const int index = item->index;
    const auto part = static_cast<BoardPartType>(partIndex);
    GameData::SetBoardPartUnlocked(index, part);
    static constexpr const char* kNames[] = {"Deck", "Trucks", "Graphic"};
    return ItemPrize{item, [index, part] { GameData::SetBoardPart(index, part); }, kNames[partIndex]};
}

std::optional<ItemPrize> ItemPrize::GetSpecialBoard() {
    DataSetItem* item = GetItem(Type::SpecialBoard);
    if (!item) return std::nullopt;
    const int index = item->index;
    GameData::SetSpecialBoardUnlocked(index);
    return ItemPrize{item, [index] { GameData::SetSpecialBoard(index); }, "SpecialBoard"};
}

DataSetItem* ItemPrize::GetItem(Type type) {
    if (!prizePool) SetPrizePool();
    const auto it = prizePool->find(type);
    if (it == prizePool->end() || it->second.empty()) return nullptr;
    const auto& pool = it->second;
    // Range leaves out its upper bound for integers: a pool of 3 gives 0, 1 or 2. The empty pool
    // was turned away above.
    return pool[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
}

void ItemPrize::SetPrizePool() {
    prizePool.emplace();
    // The costume kinds overlap, so their pools are built more than once here. Each pass replaces
    // the list, so no entries pile up.
    for (int t = 0; t < TYPE_COUNT; ++t) RefreshPrizeType(static_cast<Type>(t));
}

void ItemPrize::RefreshPrizeType(Type type) {
    const int t = static_cast<int>(type);
    if (t >= 0 && t <= 3) {
        SetPrizeSet(type, Pool<CostumeDataSet>(t));
        // -1 asks for whole costumes instead of one part. Owning another part can complete a set,
        // so that pool is rebuilt too.
        SetPrizeSet(Type::CostumeSet, Pool<CostumeDataSet>(-1));
    } else if (type == Type::CostumeSet) {
        for (int p = 0; p < 4; ++p) SetPrizeSet(CostumePartToItemType(p), Pool<CostumeDataSet>(p));
        SetPrizeSet(Type::CostumeSet, Pool<CostumeDataSet>(-1));
    } else if (type == Type::BoardDeck) {
        SetPrizeSet(type, Pool<DeckDataSet>());
    } else if (type == Type::BoardTrucks) {
        SetPrizeSet(type, Pool<TruckDataSet>());
    } else if (type == Type::BoardGraphic) {
        SetPrizeSet(type, Pool<GraphicDataSet>());
    } else if (type == Type::SpecialBoard) {
        SetPrizeSet(type, Pool<SpecialBoardSet>());
    }
}

void ItemPrize::SetPrizeSet(Type type, std::vector<DataSetItem*> set) {
    // Creating the map here also stops GetItem from building the other pools later; run
    // SetPrizePool first when those are needed.
    if (!prizePool) prizePool.emplace();
    (*prizePool)[type] = std::move(set);
}
