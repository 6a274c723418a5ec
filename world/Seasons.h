#pragma once

#include "world/SeasonsBase.h"

#include <string_view>

/// The game's four coded seasons: Halloween (the Zombies street), NewYear (a card), Christmas
/// (the NewYork street and a costume) and ChristmasGifts (a card and seasonal presents).
class Seasons {
public:
    static constexpr std::string_view HALLOWEEN_NOTIFICATION_ID = "Halloween";
    static constexpr std::string_view NEWYEAR_NOTIFICATION_ID = "NewYear";
    static constexpr std::string_view CHRISTMAS_NOTIFICATION_ID = "xmas2017";
    static constexpr std::string_view CHRISTMAS_GIFTS_NOTIFICATION_ID = "xmasGifts2017";
    static constexpr bool persist_notifications = false;

    /// `SeasonsBase::Init` with the four seasons and no save handler; hands the presents queries
    /// to the profile. Once at start-up.
    static void Init();
    /// The four seasons, in table order (fresh objects).
    [[nodiscard]] static std::vector<SeasonsBase::SeasonPtr> MakeSeasons();
};
