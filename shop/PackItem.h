#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/canvas/Sprite.h"

/// One content item of a purchase pack as the pack screen shows it.
struct PackItem {
    enum class Type { Costume = 0, SpecialBoard = 1, Trucks = 2, Deck = 3, Graphic = 4, Pack = 5, Invalid = 6 };

    /// An item of a data set (looked up by `ID`) or, for `Pack`, a pack by its product id.
    /// `render` draws the item's picture (none: no picture).
    PackItem(Type type, std::string ID, bool render);

    Type type = Type::Invalid;
    std::string ID;
    std::string label;
    int itemIndex = -1;
    std::shared_ptr<engine::Sprite> itemImage;
    /// Millionths of the currency; -1 until the store answers.
    std::int64_t price = -1;
    std::function<bool()> IsUnlocked;

    [[nodiscard]] bool unlocked() const { return IsUnlocked && IsUnlocked(); }
    /// The translated label of the type ("common.costume" ...).
    [[nodiscard]] std::string partLabel() const;
    /// The preview template name of a data-set type ("Costume", "SpecialBoard", ...).
    [[nodiscard]] static const char* TypeName(Type type);
};
