// The skater replay on real skaters: what a run records, its body bytes, and its playback
// onto a ghost with the crash and the revival.

#include "engine/physics/Collider.h"
#include "replay/ReplaySettings.h"
#include "replay/SkaterReplay.h"
#include "skater/SkaterTestSupport.h"
#include "ui/InputManager.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Hashes the rule text as it stands in the resources, so the recorded world info names rules that
// can be loaded.
std::string RuleHash(const char* name) {
    std::string text;
    EXPECT_TRUE(ReplaySettings::ReadTextResource(ReplaySettings::ResourceRoot() + "/" + name, text)) << name;
    return WorldBuilderRecordingInfo::Md5Hex(text);
}

// Makes the body reader and writer public, so a test can handle the body bytes without their
// container.
class OpenReplay : public SkaterReplay {
public:
    using SkaterReplay::LoadData;
    using SkaterReplay::SaveData;
};

class SkaterReplayTest : public skatertest::SkaterFixture {
protected:
    // Runs before a test reads a rule text; the 1 replaces a value already in the environment.
    SkaterReplayTest() { setenv("ZS_CONTENT_DIR", ZS_CONTENT_DIR, 1); }

    /// Steps the frames of `seconds`, moving a riding skater forward, then the replay.
    void Run(SkaterReplay& replay, float seconds, Skater* moved = nullptr) {
        // Counts 60 steps to a second: 0.5 s is 30 steps, in which a moved skater covers 3 units
        // along z.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (moved != nullptr) moved->transform().SetPosition(moved->transform().position() + glm::vec3(0, 0, 0.1f));
            StepFrames(1);
            // Set after the step and before Update, so 0.5 is the value the replay finds, whatever
            // the step left there.
            if (moved != nullptr) moved->movement->rawTurnInput = 0.5f;
            replay.Update();
        }
    }

    /// A run on `skater`: on the board 0.5 s, a hazard crash, 0.5 s off it, a revival, 0.3 s.
    void Record(OpenReplay& run, Skater* skater) {
        run.SetupPlayerSkater(true, false);
        // Setup has just filled these fields from the world builder, so the fixed values must come
        // after it. Start symbol 1 reads back as Level_Easy.
        run.worldBuilderInfo = {1234, RuleHash("rules"), RuleHash("prop_rules")};
        run.levelAxiomInt = 1;
        run.Start(0.0f);
        // The list's length sets the side: this first toggle puts the run on the board, the second
        // takes it off, the third puts it back.
        run.ToggleDetachedFromBoard();
        Run(run, 0.5f, skater);
        run.ToggleDetachedFromBoard(static_cast<std::uint16_t>(SkateController::CrashType::Hazard));
        Run(run, 0.5f);
        run.ToggleDetachedFromBoard();
        Run(run, 0.3f, skater);
        run.DeactivateRecorders();
        run.endOfReplayTimestamp = run.ReplayTime();
        run.AddTrafficSeed(70000);
        run.AddCrashEffectIter(2);
        run.Stop();
    }
};

// Writes a recorded run to memory, reads it into a second replay and compares the two field by
// field, including the places where the bytes hold less than the recording did.
TEST_F(SkaterReplayTest, ARunRecordsItsTogglesAndStreamsAndKeepsThemThroughItsBytes) {
    Skater* skater = Spawn();
    OpenReplay run;
    Record(run, skater);
    EXPECT_EQ(run.target.get(), skater);
    EXPECT_FALSE(skater->bGhost);
    ASSERT_EQ(run.toggleDetachedFromBoard.size(), 3u);
    EXPECT_EQ(run.deathes, (std::vector<int>{static_cast<int>(SkateController::CrashType::Hazard)}));
    // On the board twice (skater and steering), off it once (ragdoll and board).
    EXPECT_EQ(run.skaterRecorder->startStopFrames.size(), 4u);
    // Each span leaves a start and an end mark: two rides give 4, one spell off the board gives 2.
    EXPECT_EQ(run.steeringRecorder->startStopFrames.size(), 4u);
    EXPECT_EQ(run.ragdollRecorder->startStopFrames.size(), 2u);
    EXPECT_EQ(run.boardRecorder->startStopFrames.size(), 2u);
    EXPECT_GE(run.frameCount, 13);

    const auto bytes = run.SaveDataToMemory();
    ASSERT_TRUE(bytes.has_value());
    SkaterReplay back;
    ASSERT_TRUE(back.LoadDataFromMemory(*bytes, false)) << back.GetErrorDetail();
    EXPECT_EQ(back.frameCount, run.frameCount);
    EXPECT_EQ(back.levelAxiom(), "Level_Easy");
    EXPECT_EQ(back.toggleDetachedFromBoard, run.toggleDetachedFromBoard);
    EXPECT_EQ(back.toggleJumpInput, run.toggleJumpInput);
    EXPECT_EQ(back.deathes, run.deathes);
    EXPECT_EQ(back.endOfReplayTimestamp, run.endOfReplayTimestamp);
    // The 16-bit seed field: 70000 as recorded, 4464 after the bytes.
    run.Reset();
    // Recording left the position behind the last seed, so run needed the Reset; back has not read
    // or added one yet. 70000 - 65536 leaves 4464.
    EXPECT_EQ(run.GetNextTrafficSeed(), 70000);
    EXPECT_EQ(back.GetNextTrafficSeed(), 4464);
    EXPECT_EQ(back.GetCrashEffectIter(), 2);
    EXPECT_EQ(back.skaterRecorder->frames.size(), run.skaterRecorder->frames.size());
    EXPECT_EQ(back.boardRecorder->frames.size(), run.boardRecorder->frames.size());
    ASSERT_EQ(back.ragdollRecorder->frames.size(), run.ragdollRecorder->frames.size());
    EXPECT_EQ(back.ragdollRecorder->FrameAt(0).upperBody.limbs.size(), run.ragdollRecorder->FrameAt(0).upperBody.limbs.size());
    // The steering bytes carry no spans: read back it holds frames but plays nothing.
    EXPECT_EQ(back.steeringRecorder->frames.size(), run.steeringRecorder->frames.size());
    EXPECT_TRUE(back.steeringRecorder->startStopFrames.empty());
    // The fixed-point bytes round the value, hence the tolerance.
    EXPECT_NEAR(back.steeringRecorder->Value(back.steeringRecorder->frames.size() - 1), 0.5f, 1e-4f);
}

// Reads one freshly written body as three different minor versions, then as a body cut in half, to
// pin down which fields each version expects.
TEST_F(SkaterReplayTest, OlderBodiesLackTheStartSymbolOrTheCrashEffects) {
    Skater* skater = Spawn();
    OpenReplay run;
    Record(run, skater);
    ReplayWriter writer;
    run.SaveData(writer);
    const std::vector<std::uint8_t> body = writer.Take();
    struct Case {
        int minor;
        std::size_t skip; // a body before minor 3 starts without the start-symbol byte
        const char* axiom;
        int crashEffect;
    };
    // Minor 2 starts after the start-symbol byte, so the index stays 0, which is Level. Minor 1
    // also expects no crash effects: the bytes still hold type 2, yet the answer must be -1.
    for (const Case& c : {Case{4, 0, "Level_Easy", 2}, Case{2, 1, "Level", 2}, Case{1, 1, "Level", -1}}) {
        SCOPED_TRACE(c.minor);
        OpenReplay back;
        ReplayReader reader(std::span<const std::uint8_t>(body).subspan(c.skip));
        ASSERT_TRUE(back.LoadData(reader, 2, c.minor));
        EXPECT_EQ(back.levelAxiom(), c.axiom);
        EXPECT_EQ(back.GetCrashEffectIter(), c.crashEffect);
        EXPECT_EQ(back.deathes, run.deathes);
    }
    // A body cut short throws, which the container turns into a failed load.
    OpenReplay cut;
    ReplayReader shortReader(std::span<const std::uint8_t>(body).first(body.size() / 2));
    EXPECT_THROW((void)cut.LoadData(shortReader, 2, 4), ReplayReadError);
}

// Calls RecordFrame directly, without Update, so the test decides exactly when the jump is looked
// at.
TEST_F(SkaterReplayTest, TheJumpIsSampledAtRecordedFramesOnly) {
    Spawn();
    engine::GameObject* input = engine::GameObject::Create("Input");
    InputManager* jump = input->AddComponent<InputManager>();
    SkaterReplay run;
    run.SetupPlayerSkater(true, false);
    run.Start(0.0f);
    jump->jump = true;
    jump->jump = false; // pressed and released between two frames
    run.RecordFrame();
    EXPECT_TRUE(run.toggleJumpInput.empty());
    // The first frame sees the press and adds an entry, the second sees it held and adds none, and
    // the frame after the release adds the other.
    jump->jump = true;
    run.RecordFrame();
    run.RecordFrame();
    jump->jump = false;
    run.RecordFrame();
    EXPECT_EQ(run.toggleJumpInput.size(), 2u);
    EXPECT_EQ(run.toggleJumpInputCurrent, 2);
}

// The recording crashes at 0.5 s, revives at 1.0 s and ends at 1.3 s. Playback is checked after
// about 0.3, 0.8, 1.3 and 1.6 s, which gives one check for each phase.
TEST_F(SkaterReplayTest, AGhostReplaysTheCrashAndTheRevivalAndCollidesWithNothing) {
    Skater* player = Spawn();
    OpenReplay run;
    Record(run, player);
    const glm::vec3 recordedStart = run.skaterRecorder->FrameAt(1).position;
    // Moves the player off the recorded line, so the ghost's x tells whether it follows the
    // recording or the player.
    player->transform().SetPosition({5, 0, 0});

    // Rewinds what recording left at the end; it comes before the setup because it would clear
    // ghostSkater.
    run.Reset();
    run.SetupGhostSkater();
    Skater* ghost = run.ghostSkater.get();
    ASSERT_NE(ghost, nullptr);
    ASSERT_NE(ghost, player);
    EXPECT_TRUE(run.bGhost());
    EXPECT_TRUE(ghost->bGhost && ghost->board->bGhost && ghost->rider->bGhost);
    EXPECT_FALSE(ghost->board->body()->detectCollisions());
    // Making the copy must not replace the player as the current skater.
    EXPECT_EQ(Skater::Instance, player);

    run.Start(0.0f);
    Run(run, 0.3f);
    EXPECT_FALSE(ghost->movement->isCrashed());
    EXPECT_NEAR(ghost->transform().position().x, recordedStart.x, 0.05f) << "on the recorded line, not the player's";
    EXPECT_FALSE(ghost->gameObject().GetComponent<engine::Collider>()->enabled());

    Run(run, 0.5f); // past the crash
    EXPECT_TRUE(ghost->movement->isCrashed());
    EXPECT_EQ(ghost->board->transform().parent(), nullptr) << "the board came off";
    EXPECT_EQ(ghost->rider->transform().parent(), nullptr);
    EXPECT_FALSE(player->movement->isCrashed()) << "the player rides on";

    Run(run, 0.5f); // past the revival
    EXPECT_FALSE(ghost->movement->isCrashed());
    EXPECT_NE(ghost->board->transform().parent(), nullptr);
    EXPECT_FALSE(ghost->rider->starsShowing());

    Run(run, 0.3f); // past the end of the run
    EXPECT_TRUE(run.bTorsoRested);
    EXPECT_TRUE(ghost->rider->starsShowing());
}

} // namespace
