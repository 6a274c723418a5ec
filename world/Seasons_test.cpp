// The seasons over a fixed local clock: which start and end actions run once per installation,
// which hooks run once per process, the street theme they set, the Christmas costume and the
// seasonal presents.

#include "core/GameDataTestSupport.h"
#include "core/Global.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "online/BriskoMessages.h"
#include "shop/CostumeDataSet.h"
#include "world/Seasons.h"
#include "world/ThemeInfo.h"
#include "world/ThemeInfoSet.h"

#include <gtest/gtest.h>

namespace {

class SeasonsTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        engine::Resources::SetRoot(ZS_CONTENT_DIR);
        Global::ForgetResourceRoot();
        // Preferences outlast a process, so they are wiped on both sides of a test; otherwise one
        // test's start marks would silence the start actions of the next.
        engine::Prefs::DeleteAll();
        ThemeInfoSet::SetInstance(nullptr);
        ThemeInfo::SetCurrent(nullptr, 0);
        BriskoMessages::Reset();
    }
    // The base fixture goes last, as it was set up first.
    void TearDown() override {
        SeasonsBase::Reset();
        BriskoMessages::Reset();
        engine::Prefs::DeleteAll();
        ThemeInfo::SetCurrent(nullptr, 0);
        GameDataTest::TearDown();
    }
    // A launch of the game on that local date (noon): a new process builds the table and evaluates.
    void Launch(int year, unsigned month, unsigned day) {
        // Stands for the end of the old process: the table and its active flags go, the
        // preferences stay. It has to come before At, because it also clears the clock that At
        // sets.
        SeasonsBase::Reset();
        At(year, month, day);
        Seasons::Init();
        SeasonsBase::Update();
    }
    // Moves the clock only; nothing changes until the next Update. The offset is in ticks from
    // local midnight, and noon keeps a plain date clear of the excluded ends of a window.
    void At(int year, unsigned month, unsigned day, int64_t offset = 12 * Ticks::PER_HOUR) {
        const int64_t t = SeasonsBase::LocalDate(year, month, day) + offset;
        SeasonsBase::localNow = [t] { return t; };
    }
    // Minus one tells an unset preference from street 0.
    static int Theme() { return engine::Prefs::GetInt("ThemeIndex", -1); }
    // The themes a season switches to hold the home stage's templates, which need an engine.
    engine::Engine engine;
};

TEST_F(SeasonsTest, HalloweenSetsTheZombieStreetOncePerInstallation) {
    // 15 October lies in the Halloween window alone, so no other season touches the theme.
    Launch(2017, 10, 15);
    EXPECT_EQ(Theme(), 2);
    EXPECT_EQ(ThemeInfo::currentIndex, 2);
    EXPECT_EQ(ThemeInfo::current()->name(), "Zombies");
    EXPECT_TRUE(engine::Prefs::HasKey("Halloween"));
    EXPECT_TRUE(SeasonsBase::Get("Halloween")->active);

    ThemeInfo::SetThemePreference(0); // the player picks another street
    // The new process starts with the season inactive but finds its key, so the season turns
    // active again without its start action and street 0 stays.
    Launch(2017, 10, 16);
    EXPECT_EQ(Theme(), 0) << "the start action does not run again";
    EXPECT_TRUE(SeasonsBase::isSeasonActive());
}

TEST_F(SeasonsTest, AfterHalloweenOnlyTheZombieChoiceGoesBackToLA) {
    struct Case {
        int stored;
        int expected;
    };
    // Zombies (2) is still the season's own choice and goes back to LA (1); 0 and 3 are the
    // player's and stay.
    for (const Case c : {Case{2, 1}, Case{0, 0}, Case{3, 3}}) {
        // Also removes the Christmas mark of the previous case, which would make the Christmas end
        // action due at the October launch.
        engine::Prefs::DeleteAll();
        Launch(2017, 10, 15);
        ThemeInfo::SetThemePreference(c.stored);
        engine::Prefs::SetInt("Christmas", 1); // already started: only Halloween changes hands
        Launch(2017, 11, 3);
        EXPECT_EQ(Theme(), c.expected) << c.stored;
        EXPECT_FALSE(engine::Prefs::HasKey("Halloween")) << "the end action ran and cleared the key";
        EXPECT_FALSE(SeasonsBase::Get("Halloween")->active);
    }
    // When Christmas starts on the same launch, its start action has the last word.
    engine::Prefs::DeleteAll();
    Launch(2017, 10, 15);
    // One Update does both: the Halloween end action turns 2 into LA (1), then the Christmas start
    // action stores NewYork (3).
    Launch(2017, 11, 3);
    EXPECT_EQ(Theme(), 3);
}

TEST_F(SeasonsTest, TheWindowExcludesBothEnds) {
    // Works without Launch, so that one table lives through the three clock steps and only the
    // time differs between them.
    SeasonsBase::Reset();
    Seasons::Init();
    At(2017, 9, 1, 0);
    SeasonsBase::Update();
    EXPECT_FALSE(SeasonsBase::Get("Halloween")->active) << "exactly at the start instant";
    // One tick past midnight is enough, since the comparison with the start is strict.
    At(2017, 9, 1, 1);
    SeasonsBase::Update();
    EXPECT_TRUE(SeasonsBase::Get("Halloween")->active);
    At(2017, 11, 3, 0);
    SeasonsBase::Update();
    EXPECT_FALSE(SeasonsBase::Get("Halloween")->active) << "exactly at the end instant";
}

TEST_F(SeasonsTest, ADateOutsideEveryWindowDoesNothing) {
    // No key is stored, so the end actions are not due either and the theme preference stays
    // unset.
    Launch(2018, 6, 1);
    EXPECT_FALSE(SeasonsBase::isSeasonActive());
    EXPECT_EQ(Theme(), -1);
    EXPECT_FALSE(BriskoMessages::GetNotifications().has_value());
    for (const char* name : {"Halloween", "NewYear", "Christmas", "ChristmasGifts"})
        EXPECT_FALSE(engine::Prefs::HasKey(name)) << name;
}

TEST_F(SeasonsTest, ChristmasGivesTheCostumeOnceAndTheGiftsSeasonHandsOutPresents) {
    const int costume = CostumeDataSet::instance()->GetIndex(std::string(GameData::CHRISTMAS_COSTUME));
    ASSERT_GE(costume, 0);
    GameData::services.costumeCharacter = [](int32_t c) { return c >= 20 ? 1 : 0; };
    // Starts from the other character, so that the switch to character 0 by the start action
    // shows.
    GameData::SetCharacter(1);
    // Noon on 1 December lies in both the Christmas and the gifts window.
    Launch(2017, 12, 1);
    EXPECT_EQ(Theme(), 3);
    EXPECT_EQ(GameData::GetCharacter(), 0);
    for (int location = 0; location < 4; ++location) {
        EXPECT_TRUE(GameData::GetCostumePartUnlocked(costume, location)) << location;
        EXPECT_EQ(GameData::GetCostumeForPart(0, location), costume) << location;
    }
    EXPECT_TRUE(SeasonsBase::usingPresents());
    // Christmas stands earlier in the table and is active too, but it has no presents, so the
    // gifts season's start is the identifier.
    EXPECT_EQ(SeasonsBase::getPresentsSeasonIdentifier(), SeasonsBase::LocalDate(2017, 12, 1));
    EXPECT_TRUE(GameData::services.seasonUsingPresents());
    EXPECT_NE(BriskoMessages::GetNotification("xmasGifts2017"), nullptr);
    EXPECT_NE(BriskoMessages::GetNotification("xmas2017"), nullptr);

    // Changes one part by hand; a start action that ran again would dress it in the Christmas
    // costume.
    GameData::SetCostumeForPart(0, 0);
    Launch(2017, 12, 1);
    EXPECT_NE(GameData::GetCostumeForPart(0, 0), costume) << "the costume is given once";
}

TEST_F(SeasonsTest, ChristmasWaitsForTheProfileBeforeItCompletes) {
    // With no profile the costume work waits as a listener for the next load.
    GameData::current.reset();
    Launch(2017, 11, 20);
    EXPECT_EQ(Theme(), 3) << "the theme switches at once";
    EXPECT_FALSE(engine::Prefs::HasKey("Christmas")) << "not complete without a profile";
    // While this flag is set, further Updates do not start the action a second time.
    EXPECT_TRUE(SeasonsBase::Get("Christmas")->activating);
    (void)GameData::Load();
    // The load has run the waiting work, and its completion wrote the key.
    EXPECT_TRUE(engine::Prefs::HasKey("Christmas"));
    EXPECT_FALSE(SeasonsBase::Get("Christmas")->activating);
}

TEST_F(SeasonsTest, SetupAndTeardownHooksAddAndRemoveTheSeasonCard) {
    // One table serves the whole test, because the teardown hook runs only for a season that was
    // active in the same process.
    SeasonsBase::Reset();
    Seasons::Init();
    At(2017, 12, 20);
    SeasonsBase::Update();
    const auto note = BriskoMessages::GetNotification("NewYear");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(*note->title, "t9n:msg.newyears.title");
    EXPECT_TRUE(note->icon.sdf);
    EXPECT_FALSE(note->persist);
    std::optional<BriskoMessages::Popup> shown;
    BriskoMessages::showPopup.Add([&shown](const BriskoMessages::Popup& p) { shown = p; });
    // The notification's tap action raises the popup, which the listener above catches in place of
    // a screen.
    note->onTap();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown->body, "t9n:msg.newyears");
    EXPECT_FLOAT_EQ(shown->icon.color[0], 1.0f) << "the New Year popup's icon is white";
    ASSERT_EQ(shown->buttonLabels.size(), 1u);
    EXPECT_EQ(*shown->buttonLabels[0], "t9n:popup.okay");

    At(2018, 1, 20);
    SeasonsBase::Update();
    EXPECT_EQ(BriskoMessages::GetNotification("NewYear"), nullptr);
}

TEST_F(SeasonsTest, TwoSeasonsOfOneNameAreRefused) {
    auto a = std::make_shared<SeasonsBase::Season>();
    a->name = "Same";
    // A copy is a separate object with the same name, so the clash comes from the name and not
    // from listing one pointer twice.
    auto b = std::make_shared<SeasonsBase::Season>(*a);
    EXPECT_THROW(SeasonsBase::Init({a, b}, {}), std::invalid_argument);
}

} // namespace
