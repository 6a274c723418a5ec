/*
 * Builds a table of four dated seasons and hands it to SeasonsBase, which decides when each one
 * starts, ends, sets up and tears down. Start and end actions change the stored street theme and,
 * for Christmas, the profile; setup and teardown hooks add and remove a notification card. An
 * action reports through its completion, and Christmas holds that back until a profile is loaded,
 * so its start or end stays pending until then.
 */
#include "world/Seasons.h"

#include "core/GameData.h"
#include "engine/prefs/Prefs.h"
#include "online/BriskoMessages.h"
#include "shop/CostumeDataSet.h"
#include "world/SkaterThemeInfo.h"

#include <array>
#include <memory>
#include <utility>

namespace {

using Season = SeasonsBase::Season;
using Theme = SkaterThemeInfo::SkaterTheme;

// Work that waits for a profile runs once, at the next load. The profile's event list cannot drop
// a listener while it is being raised, so a spent listener stays behind and does nothing.
void WhenProfileLoaded(std::function<void()> work) {
    if (GameData::IsLoaded()) {
        work();
        return;
    }
    // The work sits behind a shared pointer so that copies of the listener empty the same
    // function. The exchange takes it out before running it, so a second load, even one raised
    // from inside the work, finds nothing to run.
    auto pending = std::make_shared<std::function<void()>>(std::move(work));
    GameData::gameLoaded.push_back([pending] {
        if (auto run = std::exchange(*pending, {}))
            run();
    });
}

// Both calls are needed: the first stores the choice that RestoreStreetTheme later compares, the
// second switches the running theme.
void SetStreetTheme(Theme theme) {
    ThemeInfo::SetThemePreference(static_cast<int>(theme));
    ThemeInfo::SetTheme(static_cast<int>(theme));
}

// Back to LA only when the season's theme is still the stored choice.
void RestoreStreetTheme(Theme seasonal) {
    // A missing preference reads as 0, which matches neither Zombies (2) nor NewYork (3), so an
    // installation without a stored choice is left alone.
    if (engine::Prefs::GetInt("ThemeIndex", 0) == static_cast<int>(seasonal))
        SetStreetTheme(Theme::LA);
}

void GiveChristmasCostume() {
    const CostumeDataSet* costumes = CostumeDataSet::instance();
    // A negative index, from a missing costume set or a failed lookup, skips the unlock and the
    // dressing, while character 0 is still selected and the profile saved.
    const int costume = costumes ? costumes->GetIndex(std::string(GameData::CHRISTMAS_COSTUME)) : -1;
    if (costume >= 0)
        GameData::SetCostumeUnlocked(costume);
    GameData::SetCharacter(0);
    if (costume >= 0)
        for (int location = 0; location < GameData::PARTS_PER_COSTUME; ++location)
            GameData::SetCostumeForPart(costume, location);
    (void)GameData::Save();
}

// The view and the pointers own nothing. Hooks keep copies of a card long after MakeSeasons
// returns, so the texts have to live as long as string literals do.
struct Card {
    std::string_view id;
    const char* title;
    const char* icon;
    std::array<float, 4> colour;
    const char* popupHead;
    const char* popupBody;
    bool whitePopupIcon;
};

// The season shows `card` while it is set up and takes it away at teardown.
void ShowCard(Season& season, const Card& card) {
    // Captured by value, because the callers pass temporaries that are gone when the hook runs.
    season.onSetup = [card] {
        auto note = std::make_shared<BriskoMessages::Notification>();
        note->id = std::string(card.id);
        note->title = card.title;
        note->sub = "t9n:notification.expand";
        note->icon.url = card.icon;
        note->icon.sdf = true;
        note->icon.color = card.colour;
        note->persist = Seasons::persist_notifications;
        note->onTap = [card] {
            BriskoMessages::Popup popup;
            popup.head = card.popupHead;
            popup.body = card.popupBody;
            popup.icon.url = card.icon;
            popup.icon.sdf = true;
            // The New Year card is dark grey (0.25 per channel), yet its popup icon is white; the
            // other cards carry their colour over.
            popup.icon.color = card.whitePopupIcon ? std::array<float, 4>{1, 1, 1, 1} : card.colour;
            popup.buttonLabels.emplace_back("t9n:popup.okay");
            // An empty action for the one label keeps the two lists the same length.
            popup.buttonActions.emplace_back();
            BriskoMessages::ShowPopup(popup);
        };
        BriskoMessages::AddNotification(note);
    };
    // Removal goes by id, so ids must differ between seasons that overlap, as Christmas and its
    // gifts do on 1 December.
    season.onTeardown = [id = card.id] { BriskoMessages::RemoveNotification(std::string(id)); };
}

void CompleteAtOnce(const Season::Completion& done) {
    done();
}

SeasonsBase::SeasonPtr Make(const char* name, int64_t start, int64_t end) {
    auto season = std::make_shared<Season>();
    season->name = name;
    season->startTime = start;
    season->endTime = end;
    season->startSeason = CompleteAtOnce;
    season->endSeason = CompleteAtOnce;
    return season;
}

} // namespace

std::vector<SeasonsBase::SeasonPtr> Seasons::MakeSeasons() {
    const auto date = &SeasonsBase::LocalDate;

    // On 1 and 2 November this window overlaps Christmas. If both start in one Update, Christmas
    // stands later in the table and its theme is the one that stays.
    auto halloween = Make("Halloween", date(2017, 9, 1), date(2017, 11, 3));
    halloween->startSeason = [](const Season::Completion& done) {
        SetStreetTheme(Theme::Zombies);
        done();
    };
    halloween->endSeason = [](const Season::Completion& done) {
        RestoreStreetTheme(Theme::Zombies);
        done();
    };

    auto newYear = Make("NewYear", date(2017, 12, 12), date(2018, 1, 15));
    ShowCard(*newYear, {NEWYEAR_NOTIFICATION_ID,
                        "t9n:msg.newyears.title",
                        "res:Common/NotificationIcons/Brisko",
                        {0.2509804f, 0.2509804f, 0.2509804f, 1.0f},
                        "t9n:msg.newyears.title",
                        "t9n:msg.newyears",
                        true});

    auto christmas = Make("Christmas", date(2017, 11, 1), date(2017, 12, 2));
    // The theme changes at once, but the season counts as started only after the costume is given.
    // A process that ends before a profile loads runs the whole action again at the next launch.
    christmas->startSeason = [](Season::Completion done) {
        SetStreetTheme(Theme::NewYork);
        WhenProfileLoaded([done = std::move(done)] {
            GiveChristmasCostume();
            done();
        });
    };
    christmas->endSeason = [](Season::Completion done) {
        RestoreStreetTheme(Theme::NewYork);
        WhenProfileLoaded([done = std::move(done)] {
            (void)GameData::Save();
            done();
        });
    };
    ShowCard(*christmas, {CHRISTMAS_NOTIFICATION_ID,
                          "t9n:common.christmas",
                          "res:Common/NotificationIcons/Christmas",
                          {0.16862746f, 0.73333335f, 1.0f, 1.0f},
                          "t9n:common.christmas",
                          "t9n:common.christmasCostumeMsg",
                          false});

    // The start time doubles as the presents identifier, so moving this date changes the
    // identifier too.
    auto gifts = Make("ChristmasGifts", date(2017, 12, 1), date(2017, 12, 2));
    gifts->hasPresents = true;
    ShowCard(*gifts, {CHRISTMAS_GIFTS_NOTIFICATION_ID,
                      "t9n:common.christmas",
                      "res:Common/NotificationIcons/Gift",
                      {1.0f, 0.4f, 0.36862746f, 1.0f},
                      "t9n:common.christmas",
                      "t9n:common.christmasGiftsMsg",
                      false});

    return {halloween, newYear, christmas, gifts};
}

void Seasons::Init() {
    SeasonsBase::Init(MakeSeasons(), {});
    GameData::services.seasonUsingPresents = &SeasonsBase::usingPresents;
    GameData::services.seasonPresentsIdentifier = &SeasonsBase::getPresentsSeasonIdentifier;
}
