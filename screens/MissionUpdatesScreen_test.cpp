// The mission popups after a run: newest event first, coin amounts oldest first.

#include <deque>

#include "engine/core/Instantiate.h"
#include "engine/resources/Resources.h"
#include "screens/ScreensTestSupport.h"
#include "services/BriskoCompassWrapper.h"
#include "services/GameServices.h"

namespace {

class MissionUpdates : public screens_testing::LevelTest {};

TEST_F(MissionUpdates, PopupsShowNewestFirstAndEachMissionCloseTakesTheOldestCoins) {
    auto original = engine::Resources::LoadTemplate("Zorbi/Level/GameOverScreen");
    ASSERT_NE(original, nullptr);
    // The updates object alone, as a root of the scene.
    auto* inTemplate = original->GetComponentInChildren<MissionUpdatesScreen>(true);
    ASSERT_NE(inTemplate, nullptr);
    auto* updates = engine::Instantiate(inTemplate->gameObject())->GetComponent<MissionUpdatesScreen>();
    int completed = 0;
    // Show comes before the events, since the handlers subscribe when the object turns on. No Step
    // runs until the events are raised, because an Update with an empty list would complete at
    // once.
    updates->Show([&completed] { ++completed; });
    GameServices::onMissionComplete.Invoke("a", "A title", "A done", "a.png");
    BriskoCompassWrapper::onAddMissionCoins.Invoke(10);
    GameServices::onMissionComplete.Invoke("b", "B title", "B done", "b.png");
    BriskoCompassWrapper::onAddMissionCoins.Invoke(20);
    GameServices::onRankUp.Invoke("r", "Rank R", "R text", "r.png");
    BriskoCompassWrapper::onAddMissionCoins.Invoke(30);

    // One expected popup, in order of appearance, with the coin queue left after it closes.
    struct Shown {
        bool rank;
        const char* text;
        std::deque<int> queueAfterClose;
    };
    // The events went in as A, B, R, so they come back as R, B, A. Closing the rank popup takes no
    // coins; closing B takes 10 and closing A takes 20, which leaves 30.
    const Shown expected[] = {{true, "Rank R", {10, 20, 30}}, {false, "B done", {20, 30}}, {false, "A done", {30}}};
    for (const Shown& e : expected) {
        SCOPED_TRACE(e.text);
        Step();
        auto& popup = e.rank ? updates->rankUpdatePopup : updates->missionUpdatePopup;
        ASSERT_TRUE(popup.isActive());
        EXPECT_EQ(popup.descriptionTxt->text(), e.text);
        Step(3);
        EXPECT_TRUE(popup.isActive()) << "a popup waits for the player";
        popup.Close(1);
        EXPECT_EQ(updates->missionCoinRewardQueue, e.queueAfterClose);
    }
    // Closing the last popup does not complete by itself; the next Update finds the list empty and
    // does it.
    EXPECT_EQ(completed, 0);
    Step();
    EXPECT_FALSE(updates->gameObject().activeSelf());
    EXPECT_EQ(completed, 1) << "the last amount is not flown; the engine granted it already";
}

} // namespace
