#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Ticks.h"

/// What the player profile asks of the rest of the game: the item data sets, the shop, the
/// purchase packs, the season service, the achievements and the notifications. Each subsystem
/// fills its entries when it starts; an entry left empty answers "not there" (an unknown id,
/// no active season, nothing to report). The clock entries let tests fix the time.
struct ProfileServices {
    /// The item data sets a product id can be found in.
    enum class ItemSet { Costume, SpecialBoard, Truck, Deck, Graphic };

    /// Coins and keys one unit of a shop item grants.
    struct ShopItem {
        int32_t coins = 0;
        int32_t keys = 0;
    };

    /// The index of the item with this id in that data set, or -1.
    std::function<int32_t(ItemSet, const std::string& id)> itemIndexById;
    /// The character (0 or 1) a costume of the costume data set belongs to, or -1 when the
    /// index is not in the set.
    std::function<int32_t(int32_t costume)> costumeCharacter;
    /// The shop item with this product id.
    std::function<std::optional<ShopItem>(const std::string& productId)> shopItem;
    /// The product ids of the purchase pack whose own product id this is.
    std::function<std::optional<std::vector<std::string>>(const std::string& packProductId)> packProducts;
    /// Removes the store notification for a product.
    std::function<void(const std::string& productId)> removeNotificationForProduct;

    /// Whether an active season hands out presents.
    std::function<bool()> seasonUsingPresents;
    /// The identifier (the start time in ticks) of the season that hands out presents.
    std::function<int64_t()> seasonPresentsIdentifier;

    /// Sets an achievement complete or not.
    std::function<void(const std::string& id, bool complete)> setAchievementComplete;
    /// Sets an achievement's progress out of a target.
    std::function<void(const std::string& id, int32_t progress, int32_t target)> setAchievementProgress;
    /// Reports every changed achievement to the platform.
    std::function<void()> reportAchievements;

    /// The current UTC time in ticks.
    std::function<int64_t()> utcNow = &Ticks::NowUtc;
    /// UTC ticks of local midnight of the local day holding the given UTC time.
    std::function<int64_t(int64_t utcTicks)> startOfLocalDayUtc = &Ticks::StartOfLocalDayUtc;
};
