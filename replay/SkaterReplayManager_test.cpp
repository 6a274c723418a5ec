// The replay manager: its hooks, the record / watch / race decision and a recorded headless run.

#include "core/GameData.h"
#include "core/StartupTestSupport.h"
#include "engine/resources/Resources.h"
#include "presentation/ParticleFX.h"
#include "replay/ReplaySettings.h"
#include "replay/SkaterReplayManager.h"
#include "replay/WorldBuilderRecordingInfo.h"
#include "shop/Costume.h"
#include "skater/CrashEffect.h"
#include "skater/Rider.h"
#include "skater/CrashEffectPickup.h"
#include "skater/DistanceBooster.h"
#include "skater/Skater.h"
#include "world/traffic/VehicleSpawner.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using State = SkaterReplayManager::State;

// Shared setup for the manager tests: a manager made by the game's own setup steps, in Idle with
// nothing chosen. Tests choose a replay or not, call StartRun and read the outcome through the
// static queries. The short ones need no street and call the hooks by hand; the two headless ones
// load scene 1 and let the game drive the same calls.
class ReplayManagerTest : public startup_testing::StartupTest {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(ZS_CONTENT_DIR); // the game's content, whatever ran before
        StartupTest::SetUp();
        GameManager::LoadGameData();
        SkaterGlobal::Create();
        // Nothing here calls SkaterReplayManager::Create, so the steps above must already have
        // made the manager. The fatal check keeps a test body from running with a null pointer.
        manager = SkaterReplayManager::instance;
        ASSERT_NE(manager, nullptr);
    }
    // Builds a replay in memory with only the values a street needs, and no frames. The two hashes
    // differ, so a hook that swapped them would be caught. Axiom 0 is expected to come back as
    // "Level" and 1 as "Level_Easy".
    static std::shared_ptr<SkaterReplay> Recorded(int seed, std::uint8_t axiom, std::uint8_t theme) {
        auto replay = std::make_shared<SkaterReplay>();
        replay->worldBuilderInfo.seed = seed;
        replay->worldBuilderInfo.rulesHash = "0123456789abcdef0123456789abcdef";
        replay->worldBuilderInfo.propRulesHash = "fedcba9876543210fedcba9876543210";
        replay->levelAxiomInt = axiom;
        replay->themeIndex = theme;
        return replay;
    }
    // Borrowed from the static instance, not owned. The headless test still reads it after loading
    // a scene, so the manager has to outlive a level load.
    SkaterReplayManager* manager = nullptr;
};

// Leaves out the game data and SkaterGlobal steps of the other fixture, so `instance` stays null
// for the whole test.
class NoReplayManager : public startup_testing::StartupTest {};

// The static functions can be called before a manager exists, so each must check `instance` first.
// The closing check also rules out a query or a choice that creates the manager on demand.
TEST_F(NoReplayManager, ModeQueriesAreFalseAndCreateNothing) {
    EXPECT_FALSE(SkaterReplayManager::bReplayNext());
    EXPECT_FALSE(SkaterReplayManager::bChallengeNext());
    EXPECT_FALSE(SkaterReplayManager::RecordingReplay());
    EXPECT_FALSE(SkaterReplayManager::PlayingReplay);
    EXPECT_FALSE(SkaterReplayManager::ChallengingReplay);
    EXPECT_EQ(SkaterReplayManager::currentReplay(), nullptr);
    EXPECT_EQ(SkaterReplayManager::GetThemeForGhost(), -1);
    SkaterReplayManager::ViewThisReplayNext(std::make_shared<SkaterReplay>());
    SkaterReplayManager::NotifyOnGameEnd();
    EXPECT_EQ(SkaterReplayManager::instance, nullptr);
}

// Ending a run switches the modes off but does not let go of the replay: `currentReplay` must
// return the same object as during the run, since that is where a finished run is read from.
TEST_F(ReplayManagerTest, BetweenRunsEveryModeIsOffAndTheRunIsKept) {
    SkaterReplayManager::StartRun();
    SkaterReplay* run = SkaterReplayManager::currentReplay();
    EXPECT_TRUE(SkaterReplayManager::RecordingReplay());
    EXPECT_TRUE(manager->CurrentIsRecorder());
    SkaterReplayManager::NotifyOnGameEnd();
    EXPECT_FALSE(SkaterReplayManager::RecordingReplay());
    EXPECT_FALSE(SkaterReplayManager::PlayingReplay);
    EXPECT_FALSE(SkaterReplayManager::ChallengingReplay);
    EXPECT_FALSE(manager->CurrentIsRecorder());
    EXPECT_EQ(SkaterReplayManager::currentReplay(), run);

    // A run that never got its end notice is closed when the next one starts.
    auto unclosed = Recorded(5, 0, 0);
    SkaterReplayManager::ViewThisReplayNext(unclosed);
    SkaterReplayManager::StartRun();
    SkaterReplayManager::NotifyOnGameStart();
    EXPECT_TRUE(unclosed->bActive);
    // No NotifyOnGameEnd came in between, so StartRun has to stop the old replay's clock itself.
    // The first StartRun used up the choice, which is why this one records. The local shared
    // pointer keeps the dropped replay alive for the checks below.
    SkaterReplayManager::StartRun();
    EXPECT_FALSE(unclosed->bActive);
    EXPECT_EQ(unclosed->state, BaseReplay::State::NONE);
    EXPECT_EQ(manager->GetState(), State::Recording);
}

TEST_F(ReplayManagerTest, CreateInstallsTheGameHooksAndThePickupTable) {
    // Counts the listeners instead of testing that there are some: a second registration would
    // make each run event reach the manager twice. The count is taken again after the second
    // Create.
    EXPECT_EQ(GameManager::onGameStarted.size(), 1u);
    EXPECT_EQ(GameManager::onGameplayStarted.size(), 1u);
    EXPECT_EQ(GameManager::onGameEnded.size(), 1u);
    ASSERT_TRUE(static_cast<bool>(WorldBuilder::GetRNGSeed));
    // The lanes' and crash-effect pickups' value hooks and the crash effects' record hook.
    EXPECT_TRUE(static_cast<bool>(VehicleSpawner::onGetSeed));
    EXPECT_TRUE(static_cast<bool>(VehicleSpawner::onSetSeed));
    EXPECT_TRUE(static_cast<bool>(CrashEffectPickup::HandleGetCrashEffectIter));
    EXPECT_TRUE(static_cast<bool>(CrashEffectPickup::AddCrashEffectIterToCurrent));
    EXPECT_TRUE(static_cast<bool>(CrashEffect::AddCrashEffectToCurrent));
    EXPECT_TRUE(static_cast<bool>(DistanceBooster::NotifyHeliGrabStart));
    EXPECT_TRUE(static_cast<bool>(DistanceBooster::NotifyHeliGrabEnd));
    EXPECT_EQ(SkaterReplayManager::pickupLookupViaString.at("shield"), 3);
    EXPECT_EQ(SkaterReplayManager::pickupLookupViaString.at("crasheffect"), 4);
    // A second create keeps the one manager and its one set of hooks.
    SkaterReplayManager::Create();
    EXPECT_EQ(SkaterReplayManager::instance, manager);
    EXPECT_EQ(GameManager::onGameStarted.size(), 1u);
    EXPECT_EQ(manager->GetState(), State::Idle);
}

TEST_F(ReplayManagerTest, WatchingHandsTheBuilderTheReplaysStreetAndValues) {
    auto watched = Recorded(1234, 1, 2);
    watched->AddTrafficSeed(70);
    watched->AddTrafficSeed(71);
    SkaterReplayManager::ViewThisReplayNext(watched);
    EXPECT_TRUE(SkaterReplayManager::bReplayNext());
    EXPECT_EQ(SkaterReplayManager::GetThemeForGhost(), 2);

    // Clears the shared static first, so that the 1234 below can only have come from the hook. The
    // hook is called before StartRun because StartRun clears the choice that the hook reads.
    WorldBuilder::rngSeed = -1;
    WorldBuilder::GetRNGSeed();
    EXPECT_EQ(WorldBuilder::rngSeed, 1234);
    EXPECT_EQ(WorldBuilder::rulesHash, watched->worldBuilderInfo.rulesHash);
    EXPECT_EQ(WorldBuilder::propRulesHash, watched->worldBuilderInfo.propRulesHash);
    EXPECT_EQ(WorldBuilder::axiom, "Level_Easy");

    SkaterReplayManager::StartRun();
    EXPECT_EQ(manager->GetState(), State::Playing);
    EXPECT_TRUE(SkaterReplayManager::PlayingReplay);
    EXPECT_FALSE(SkaterReplayManager::bReplayNext());
    EXPECT_EQ(SkaterReplayManager::currentReplay(), watched.get());
    // Recorded values in order, then fresh ones; nothing is recorded.
    EXPECT_EQ(manager->HandleGetTrafficSeed(), 70);
    EXPECT_EQ(manager->HandleGetTrafficSeed(), 71);
    EXPECT_EQ(manager->HandleGetTrafficSeed(), -1);
    // While watching, the state is neither recording nor challenging, so the offered 99 is dropped
    // and the list keeps its two seeds. Otherwise watching a replay would alter it.
    manager->AddTrafficSeedToCurrent(99);
    EXPECT_EQ(watched->trafficSeeds.size(), 2u);

    // The end notice may come twice for one run. The second call finds the manager Idle and must
    // change nothing, and the watched replay stays current.
    SkaterReplayManager::NotifyOnGameEnd();
    SkaterReplayManager::NotifyOnGameEnd();
    EXPECT_EQ(manager->GetState(), State::Idle);
    EXPECT_FALSE(SkaterReplayManager::PlayingReplay);
    EXPECT_EQ(SkaterReplayManager::currentReplay(), watched.get());
}

TEST_F(ReplayManagerTest, RacingCopiesTheGhostsValuesAndRunsItAhead) {
    auto ghost = Recorded(777, 0, 1);
    ghost->AddTrafficSeed(5);
    ghost->AddTrafficSeed(-2); // a 16-bit seed read back negative
    SkaterReplayManager::ChallengeThisReplayNext(ghost);
    WorldBuilder::GetRNGSeed();
    EXPECT_EQ(WorldBuilder::rngSeed, 777);
    EXPECT_EQ(WorldBuilder::axiom, "Level");

    SkaterReplayManager::StartRun();
    EXPECT_EQ(manager->GetState(), State::Challenging);
    EXPECT_TRUE(SkaterReplayManager::ChallengingReplay);
    SkaterReplay* race = SkaterReplayManager::currentReplay();
    ASSERT_NE(race, nullptr);
    ASSERT_NE(race, ghost.get());
    EXPECT_EQ(race->state, BaseReplay::State::RECORDING);

    // The ghost's seeds come back in order, but only values of 0 or more are copied into the race:
    // 5 is returned and copied, -2 is returned and not copied, and -1 means the list is used up.
    // The lane then draws its own seed and reports it, here 42, which leaves 5 and 42.
    EXPECT_EQ(manager->HandleGetTrafficSeed(), 5);
    EXPECT_EQ(manager->HandleGetTrafficSeed(), -2);
    EXPECT_EQ(manager->HandleGetTrafficSeed(), -1);
    manager->AddTrafficSeedToCurrent(42); // the lane's fresh seed
    EXPECT_EQ(race->trafficSeeds, (std::vector<int>{5, 42}));

    // Fired through the game's event, not by calling NotifyOnGameStart, so the installed hook is
    // tested too. Both clocks start in the same call, which keeps the ghost's lead at half a
    // second.
    GameManager::onGameStarted.Invoke();
    EXPECT_NEAR(ghost->ReplayTime() - race->ReplayTime(), 0.5f, 1e-4f);

    // The next ordinary run drops the ghost and takes a fresh street by the profile.
    SkaterReplayManager::NotifyOnGameEnd();
    SkaterReplayManager::StartRun();
    EXPECT_EQ(manager->GetState(), State::Recording);
    EXPECT_EQ(SkaterReplayManager::ghostReplay(), nullptr);
    WorldBuilder::GetRNGSeed();
    EXPECT_EQ(WorldBuilder::rngSeed, -1);
    EXPECT_TRUE(WorldBuilder::rulesHash.empty());
    EXPECT_EQ(WorldBuilder::axiom, "Level_Easy");
}

TEST_F(ReplayManagerTest, ASessionSeedFixesEveryOrdinaryRunsStreetAndTraffic) {
    // The settings' seed (the command line's wins) reaches the run instead of being replaced.
    SkaterGlobal::settings->worldBuilderSeed = 4242;
    WorldBuilder::GetRNGSeed();
    EXPECT_EQ(WorldBuilder::rngSeed, 4242);
    // Draws from the lanes' shared seeder right after the hook ran with seed 4242. It is compared
    // below with the first draw under seed 17, to show that the seeder follows the session seed
    // and is not merely constant.
    const int32_t firstLane = VehicleSpawner::globalSeeder().Next(VehicleSpawner::MAX_FRESH_SEED + 1);
    SkaterGlobal::seedOverride = 17;
    WorldBuilder::GetRNGSeed();
    EXPECT_EQ(WorldBuilder::rngSeed, 17);
    WorldBuilder::GetRNGSeed();
    EXPECT_EQ(WorldBuilder::rngSeed, 17) << "every run";
    const int32_t lane = VehicleSpawner::globalSeeder().Next(VehicleSpawner::MAX_FRESH_SEED + 1);
    // The draw before this moved the seeder on, so getting the same number again shows that the
    // hook restarts it for each level.
    WorldBuilder::GetRNGSeed();
    EXPECT_EQ(VehicleSpawner::globalSeeder().Next(VehicleSpawner::MAX_FRESH_SEED + 1), lane)
        << "each level's lanes draw the same fresh seeds";
    EXPECT_NE(lane, firstLane);
    // A watched replay keeps its own seed.
    SkaterReplayManager::ViewThisReplayNext(Recorded(1234, 0, 0));
    WorldBuilder::GetRNGSeed();
    EXPECT_EQ(WorldBuilder::rngSeed, 1234);
    // Both settings are shared statics, so they go back to -1, the value for no fixed seed, before
    // other tests run. The checks above are all non-fatal, so a failed one still reaches these
    // lines.
    SkaterGlobal::seedOverride = -1;
    SkaterGlobal::settings->worldBuilderSeed = -1;
}

TEST_F(ReplayManagerTest, CrashEffectsAreRecordedAndTheirStartingValuesReplayed) {
    SkaterReplayManager::StartRun();
    SkaterReplay* run = SkaterReplayManager::currentReplay();
    ASSERT_NE(run, nullptr);
    // Through the hooks the skater code calls.
    EXPECT_EQ(CrashEffectPickup::HandleGetCrashEffectIter(), -1);
    // The -1 above told the pickup to choose its own start, and it reports the 2 it chose.
    // Starting values and started effects go to separate lists of one channel: 2 to
    // `pickupsOnField`, the rocket pack with its 4.5 seconds to `pickupsClaimed`.
    CrashEffectPickup::AddCrashEffectIterToCurrent(2);
    CrashEffect::AddCrashEffectToCurrent(CrashEffect::Type::RocketPack, 4.5f);
    ASSERT_EQ(run->crashEffects->pickupsOnField, std::vector<int>{2});
    ASSERT_EQ(run->crashEffects->pickupsClaimed.size(), 1u);
    EXPECT_EQ(run->crashEffects->pickupsClaimed[0].pickupIndex, static_cast<int>(CrashEffect::Type::RocketPack));
    EXPECT_EQ(run->crashEffects->pickupsClaimed[0].duration, 4.5f);
    SkaterReplayManager::NotifyOnGameEnd();

    // Watched from its bytes: the pickups start as they did, and the channel plays the effect.
    // (No street was built here: the record names the current rule texts.)
    for (auto [path, hash] : {std::pair{"/rules", &run->worldBuilderInfo.rulesHash},
                              std::pair{"/prop_rules", &run->worldBuilderInfo.propRulesHash}}) {
        // `hash` points into the run's own record, so the loop fills both fields in place. It has
        // to finish before SaveDataToMemory, which writes them into the bytes.
        std::string text;
        ASSERT_TRUE(ReplaySettings::ReadTextResource(ReplaySettings::ResourceRoot() + path, text));
        *hash = WorldBuilderRecordingInfo::Md5Hex(text);
    }
    const auto bytes = run->SaveDataToMemory();
    ASSERT_TRUE(bytes.has_value());
    auto copy = std::make_shared<SkaterReplay>();
    ASSERT_TRUE(copy->LoadDataFromMemory(*bytes, false)) << copy->GetErrorDetail();
    ASSERT_NE(copy->crashEffects, nullptr);
    // Callbacks cannot be stored in bytes, so loading has to set them again. Without them the
    // channels would hold their items but have nothing to play them with.
    EXPECT_TRUE(static_cast<bool>(copy->crashEffects->applyClaimedPickup)) << "a loaded replay plays its crash effects";
    EXPECT_TRUE(static_cast<bool>(copy->fx->result)) << "and spawns its effects";
    SkaterReplayManager::ViewThisReplayNext(copy);
    SkaterReplayManager::StartRun();
    EXPECT_EQ(CrashEffectPickup::HandleGetCrashEffectIter(), 2);
    EXPECT_EQ(CrashEffectPickup::HandleGetCrashEffectIter(), -1);
}

TEST_F(ReplayManagerTest, ClaimedPowerupsAreRecordedByTableIndex) {
    SkaterReplayManager::StartRun();
    SkaterReplay* run = SkaterReplayManager::currentReplay();
    ASSERT_NE(run, nullptr);
    ASSERT_NE(run->pickups, nullptr);
    // Of three claims one is kept: "shield" is stored as its table index 3, "crasheffect" is left
    // to its own channel, and the unknown name must be ignored, not added to the table.
    manager->AddClaimedPickupToCurrent("shield", 12.0f);
    manager->AddClaimedPickupToCurrent("crasheffect", 3.0f);
    manager->AddClaimedPickupToCurrent("no-such-powerup", 3.0f);
    ASSERT_EQ(run->pickups->pickupsClaimed.size(), 1u);
    EXPECT_EQ(run->pickups->pickupsClaimed[0].pickupIndex, 3);
    EXPECT_EQ(run->pickups->pickupsClaimed[0].duration, 12.0f);
}

// A null ghost must not lead to a race with nothing to race against: StartRun falls back to
// recording, and there is no theme to take over.
TEST_F(ReplayManagerTest, ChallengeWithoutAGhostRecords) {
    SkaterReplayManager::ChallengeThisReplayNext(nullptr);
    SkaterReplayManager::StartRun();
    EXPECT_EQ(manager->GetState(), State::Recording);
    EXPECT_TRUE(SkaterReplayManager::RecordingReplay());
    EXPECT_EQ(SkaterReplayManager::GetThemeForGhost(), -1);
}

TEST_F(ReplayManagerTest, HeadlessRunRecordsTheStreetSeedAndItsFrames) {
    GameData::SetFlag(GameData::GameFlag::ViewedHowToPlay);  // no lesson stopping the clock
    GameManager::bSkipToGame = true;
    engine.scenes().LoadScene(1);
    Step();
    GameManager* game = GameManager::instance;
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(StepUntil([game] { return game->currentState == GameManager::LevelState::Play; }, 10));
    ASSERT_EQ(manager->GetState(), State::Recording);
    SkaterReplay* run = SkaterReplayManager::currentReplay();
    ASSERT_NE(run, nullptr);
    // The hook hands out -1 for a fresh street, so a seed of 0 or more shows that the recording
    // holds the seed really used, without which the street could not be rebuilt.
    EXPECT_GE(run->worldBuilderInfo.seed, 0);
    EXPECT_EQ(run->worldBuilderInfo.seed, WorldBuilder::rngSeed);
    EXPECT_FALSE(run->worldBuilderInfo.rulesHash.empty());
    // Gameplay start: the clock runs and the on-board toggle took its two frames.
    EXPECT_TRUE(run->bActive);
    EXPECT_EQ(run->toggleDetachedFromBoard.size(), 1u);

    const int before = run->frameCount;
    Step(120); // two seconds at 60 updates a second
    // Samples come about ten times a second. One every 6 updates gives 120 / 6 = 20 frames; if
    // rounding delays each to the 7th update, 120 / 7 gives 17. The range allows for both, plus
    // one at the edge.
    EXPECT_GE(run->frameCount - before, 17);
    EXPECT_LE(run->frameCount - before, 21);

    // A landing of the player's skater adds a frame once 0.05 s have passed; others add none.
    run->RecordFrame();
    // Four updates are 4 / 60 = 0.067 seconds: past the 0.05 a landing frame needs after the
    // forced frame, yet short of the next regular sample.
    Step(4);
    const int landed = run->frameCount;
    SkaterReplayManager::NotifyGrounded(nullptr, true);
    EXPECT_EQ(run->frameCount, landed);
    SkaterReplayManager::NotifyGrounded(Skater::Instance->movement.get(), true);
    EXPECT_EQ(run->frameCount, landed + 1);
    SkaterReplayManager::NotifyGrounded(Skater::Instance->movement.get(), false);
    EXPECT_EQ(run->frameCount, landed + 1) << "too soon after the last frame";

    game->SkipRevive(); // the run ends
    const float end = run->endOfReplayTimestamp;
    EXPECT_GT(end, 1.9f);
    SkaterReplayManager::NotifyOnGameEnd();
    EXPECT_EQ(manager->GetState(), State::Idle);
    EXPECT_FALSE(run->bActive);
    // The end time was fixed when the run ended. Closing the run afterwards must not move it, or
    // playback would end at a different moment.
    EXPECT_EQ(run->endOfReplayTimestamp, end);
}

TEST_F(ReplayManagerTest, AHeadlessRunIsSavedThenWatchedAndRacedFromItsBytes) {
    using Level = GameManager::LevelState;
    GameManager::bSkipToGame = true;
    // The run is ridden in costume 1.
    GameData::SetCostumeUnlocked(1);
    GameData::SetCostume(1);
    engine.scenes().LoadScene(1);
    Step();
    ASSERT_TRUE(StepUntil([] { return GameManager::instance && GameManager::instance->currentState == Level::Play; }, 10));
    SkaterReplay* run = SkaterReplayManager::currentReplay();
    ASSERT_NE(run, nullptr);
    Step(60);
    // The skater's own crash reaches the recording.
    Skater::Instance->movement->Crash(SkateController::CrashType::Hazard, nullptr);
    EXPECT_EQ(run->deathes, (std::vector<int>{static_cast<int>(SkateController::CrashType::Hazard)}));
    ASSERT_EQ(run->toggleDetachedFromBoard.size(), 2u);
    Step(30);
    GameManager::instance->SkipRevive();
    SkaterReplayManager::NotifyOnGameEnd(); // as the game-over screen does
    const auto bytes = run->SaveDataToMemory();
    ASSERT_TRUE(bytes.has_value());
    const int seed = run->worldBuilderInfo.seed;
    // Toggles alternate, starting with on the board at index 0, so index 1 is the first crash.
    // PlayToggles pairs it with `deathes` entry 1 / 2 = 0, the hazard crash.
    const float crashAt = run->toggleDetachedFromBoard[1];
    const std::size_t lastFrame = run->skaterRecorder->frames.size() - 1;
    ASSERT_GE(lastFrame, 1u);
    const glm::vec3 recordedEnd = run->skaterRecorder->FrameAt(lastFrame).position;
    // Playback is as close as the recording's samples are: one sample's travel at the end.
    const float sampleTravel = glm::distance(recordedEnd, run->skaterRecorder->FrameAt(lastFrame - 1).position);
    // The player changes outfit after the run; the replay keeps the run's own.
    const std::array<std::uint8_t, 4> outfit = run->costumePartsIndex;
    EXPECT_EQ(outfit[0], 1);
    GameData::SetCostume(0);
    ASSERT_NE(GameData::GetCostumeForPart(GameData::GetCharacter(), 0), outfit[0]);
    // Returns false when the rider or its costume is missing, so that case shows up as a failed
    // check and not as a null access.
    auto wears = [&outfit](const Skater& skater) {
        const auto* costume = skater.rider ? skater.rider->gameObject().GetComponent<Costume>() : nullptr;
        if (costume == nullptr) return false;
        for (std::size_t part = 0; part < outfit.size(); ++part)
            if (costume->selection[part] != outfit[part]) return false;
        return true;
    };

    // Watching: the same street, the skater driven by the recording, and the game ends by itself.
    auto watched = std::make_shared<SkaterReplay>();
    ASSERT_TRUE(watched->LoadDataFromMemory(*bytes, false)) << watched->GetErrorDetail();
    GameData::ResetSessionStats(); // the game-over screen banks and clears the run's statistics
    SkaterReplayManager::ViewThisReplayNext(watched);
    engine.scenes().LoadScene(1);
    Step();
    ASSERT_TRUE(StepUntil([&] { return watched->bActive; }, 600));
    EXPECT_TRUE(SkaterReplayManager::PlayingReplay);
    EXPECT_EQ(WorldBuilder::rngSeed, seed);
    Skater* player = Skater::Instance;
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->bGhost);
    EXPECT_TRUE(wears(*player)) << "a watched replay shows the run's outfit, not the player's";
    EXPECT_TRUE(GameData::crashTypes.empty());
    ASSERT_TRUE(StepUntil([&] { return watched->ReplayTime() > crashAt + 0.2f; }, 600));
    EXPECT_TRUE(player->movement->isCrashed());
    // Nothing on the played path crashes him (the live crash hit nothing): the recorded crash counts, once.
    EXPECT_EQ(GameData::crashTypes, (std::vector<std::int32_t>{static_cast<std::int32_t>(SkateController::CrashType::Hazard)}));
    EXPECT_LE(glm::distance(player->transform().position(), recordedEnd), sampleTravel + 0.05f);
    // Nobody ends this run by hand: PlayHook calls EndGame once the clock passes the recorded end,
    // and sets `bTorsoRested` so that it happens only once.
    ASSERT_TRUE(StepUntil([] { return GameManager::instance->currentState == Level::GameOver; }, 600));
    EXPECT_TRUE(watched->bTorsoRested);
    // The same replay object is raced next. Its clock has to be stopped here, or the wait for
    // `bActive` below would succeed before the race had started.
    SkaterReplayManager::NotifyOnGameEnd();

    // Racing: a ghost skater beside the player, the ghost's street, a new recording.
    SkaterReplayManager::ChallengeThisReplayNext(watched);
    engine.scenes().LoadScene(1);
    Step();
    ASSERT_TRUE(StepUntil([&] { return watched->bActive; }, 600));
    EXPECT_TRUE(SkaterReplayManager::ChallengingReplay);
    EXPECT_EQ(WorldBuilder::rngSeed, seed);
    Skater* ghost = watched->ghostSkater.get();
    ASSERT_NE(ghost, nullptr);
    EXPECT_NE(ghost, Skater::Instance);
    EXPECT_FALSE(Skater::Instance->bGhost);
    EXPECT_TRUE(wears(*ghost)) << "the ghost wears the outfit of its run";
    SkaterReplay* race = SkaterReplayManager::currentReplay();
    ASSERT_NE(race, watched.get());
    EXPECT_EQ(race->worldBuilderInfo.seed, seed);
    // Compared with a snapshot, not with an empty list, because the statistics were not reset
    // after watching and still hold that crash.
    const std::vector<std::int32_t> crashesBeforeGhost = GameData::crashTypes;
    ASSERT_TRUE(StepUntil([&] { return watched->ReplayTime() > crashAt + 0.2f; }, 600));
    EXPECT_TRUE(ghost->movement->isCrashed());
    EXPECT_FALSE(Skater::Instance->movement->isCrashed()) << "the ghost's crash is not the player's";
    EXPECT_EQ(GameData::crashTypes, crashesBeforeGhost) << "nor is it counted in the player's run";
    SkaterReplayManager::NotifyOnGameEnd();
}

// The skater's effects reach the recording only while it records and only with an id the file
// can hold: an effect without one (-1) would make the whole replay unwritable.
TEST_F(ReplayManagerTest, SpawnedEffectsAreRecordedOnlyWithAnIdAndOnlyWhileRecording) {
    SkaterReplayManager::StartRun();
    SkaterReplay* run = SkaterReplayManager::currentReplay();
    ASSERT_NE(run, nullptr);
    // No level is loaded, so no skater sets up the effect channel. The test adds one itself, with
    // an empty callback because nothing is played back.
    run->AddFxRecordingSystem(FxRecordingSystem::Result{});
    ParticleFX dust, unrecorded;
    dust.typeID = 0;
    unrecorded.typeID = -1;
    SkaterReplayManager::SpawnFx(dust, {1, 0, 2}, glm::quat(1, 0, 0, 0));
    SkaterReplayManager::SpawnFx(unrecorded, {1, 0, 2}, glm::quat(1, 0, 0, 0));
    ASSERT_EQ(run->fx->items.size(), 1u);
    EXPECT_EQ(run->fx->items[0].type, 0);
    EXPECT_EQ(run->fx->items[0].position, glm::vec3(1, 0, 2));
    SkaterReplayManager::NotifyOnGameEnd();
    // The finished run is still the current replay and could take the effect, so it is the Idle
    // state that has to keep it out.
    SkaterReplayManager::SpawnFx(dust, {}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(run->fx->items.size(), 1u) << "nothing records between runs";
}

} // namespace
