// The missions screen opened from the game-over results: rows from the missions engine, rebuilt
// at each opening, and the way back.

#include "engine/canvas/Button.h"
#include "screens/MissionScreen.h"
#include "screens/MissionStub.h"
#include "screens/ScreensTestSupport.h"

namespace {

class MissionScreenTest : public screens_testing::LevelTest {
protected:
    // The inactive row template is also a child of the content, so only active children are
    // counted.
    static int ActiveRows(engine::Transform* content) {
        int rows = 0;
        for (std::size_t i = 0; i < content->childCount(); ++i) rows += content->GetChild(i)->gameObject().activeSelf();
        return rows;
    }
};

TEST_F(MissionScreenTest, OpensFromTheResultsRebuildsItsRowsAndComesBack) {
    PlayToResults(80);
    // A fatal assertion inside PlayToResults ends only that helper, so the test has to stop itself
    // here.
    if (HasFatalFailure()) return;
    GameOverScreen* results = gameOver();
    results->mainRoot->transform().Find("Missions")->gameObject().GetComponent<engine::Button>()->onClick.Invoke();
    MissionScreen* missions = manager->screens->Get<MissionScreen>();
    ASSERT_TRUE(missions->isShowing());
    EXPECT_FALSE(results->isShowing());
    Step();
    engine::Transform* content = missions->transform().Find("Items/Viewport/Content");
    const int rows = ActiveRows(content);
    EXPECT_GT(rows, 0) << "a fresh missions record has missions";
    // missionIndex moves on once per filled slot, so equality means the active children match the
    // rows of this opening.
    EXPECT_EQ(rows, missions->missionIndex);
    EXPECT_GT(missions->rankIndex, 0);

    missions->Back();
    EXPECT_TRUE(results->isShowing()) << "the exit callback reopens the results";
    Step();
    EXPECT_EQ(ActiveRows(content), 0);
    // An empty exit callback is allowed: Back would then just close the screen.
    missions->Show({});
    Step();
    EXPECT_EQ(ActiveRows(content), rows) << "rebuilt, never duplicated";

    // Rows as the engine fills them: truncated percentages, the marker from 1 on, goals in metres.
    missions->AllocateMissionList(2);
    // AllocateMissionList has reset the index, so these two rows become missions[0] and
    // missions[1]. 0.999 * 100 is about 99.9 and is cut to 99; the marker needs a completeness of
    // at least 1.
    missions->FillMissionStub("Almost", "", 0.999f, {"coins"}, {25}, "none");
    missions->FillMissionStub("Done", "", 1.0f, {"coins"}, {40}, "none");
    for (const auto& [index, percent, complete] : {std::tuple{0, "99%", false}, std::tuple{1, "100%", true}}) {
        engine::Transform* row = &missions->missions[static_cast<std::size_t>(index)]->transform();
        EXPECT_EQ(TextOf(&row->gameObject(), "Progress/Color/Fill/Text"), percent);
        EXPECT_EQ(row->Find("Complete")->gameObject().activeSelf(), complete);
    }
    EXPECT_EQ(TextOf(&missions->missions[1]->gameObject(), "Reward/Text"), "x40");
    missions->AllocateRankList(1);
    // Fills the single slot, ranks[0]; 2999 / 1000 is 2 in integer division.
    missions->FillRankStub(0, "Rookie", "A start", 2999, "coins", 10);
    EXPECT_EQ(TextOf(missions->ranks[0].rowObject.get(), "Info/Goal"), "Travel 2 m");
}

} // namespace
