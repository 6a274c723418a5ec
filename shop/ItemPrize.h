#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/DataSetItem.h"

/// A random item prize (the prize wheel, presents): drawn from a pool that prefers items the
/// player does not own, unlocked in the profile at once (not saved: the caller saves), with an
/// action that equips it and the preview template that shows it.
class ItemPrize {
public:
    enum class Type {
        CostumeHead = 0,
        CostumeTorso = 1,
        CostumeLegs = 2,
        CostumeFeet = 3,
        CostumeSet = 4,
        BoardDeck = 5,
        BoardTrucks = 6,
        BoardGraphic = 7,
        SpecialBoard = 8,
    };
    static constexpr int TYPE_COUNT = 9;

    /// The won entry: its `label` is the prize's name, its `index` the data-set index.
    DataSetItem* itemData = nullptr;
    /// Equips the item (a costume prize also makes the set's character current).
    std::function<void()> onEquip;
    /// The preview template name ("Head" .. "Feet", "Costume", "Deck", "Trucks", "Graphic",
    /// "SpecialBoard").
    std::string renderID;

    /// The pools of each kind as of their last refresh; empty until the first draw.
    static inline std::optional<std::map<Type, std::vector<DataSetItem*>>> prizePool;

    /// Draws, unlocks and returns a prize of that kind, then refreshes the kind's pools. None for
    /// a value outside the kinds or an empty pool.
    [[nodiscard]] static std::optional<ItemPrize> Get(Type type);
    [[nodiscard]] static std::optional<ItemPrize> GetCostumePart(int partIndex);
    [[nodiscard]] static std::optional<ItemPrize> GetCostume();
    /// 0 deck, 1 trucks, 2 graphic.
    [[nodiscard]] static std::optional<ItemPrize> GetBoardPart(int partIndex);
    [[nodiscard]] static std::optional<ItemPrize> GetSpecialBoard();
    /// One entry drawn uniformly from the kind's pool (building the pools first); null when empty.
    [[nodiscard]] static DataSetItem* GetItem(Type type);
    static void SetPrizePool();
    /// Rebuilds the pools a kind touches (a costume part also the whole sets, and back).
    static void RefreshPrizeType(Type type);
    static void SetPrizeSet(Type type, std::vector<DataSetItem*> set);

    [[nodiscard]] static int ItemTypeToCostumePart(Type type) { return static_cast<int>(type); }
    [[nodiscard]] static Type CostumePartToItemType(int part) { return static_cast<Type>(part); }
    [[nodiscard]] static int ItemTypeToBoardPart(Type type) { return static_cast<int>(type) - 5; }
    [[nodiscard]] static Type BoardPartToItemType(int part) { return static_cast<Type>(part + 5); }
};
