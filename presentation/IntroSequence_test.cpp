// The start-of-run cinematic: its takes, light turns, faces and street set on a small hand-made
// intro, then the real level's intro played through and skipped.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameData.h"
#include "core/StartupTestSupport.h"
#include "engine/canvas/Text.h"
#include "engine/render/Camera.h"
#include "presentation/GameCamera.h"
#include "presentation/IntroBoard.h"
#include "presentation/IntroRider.h"
#include "presentation/IntroSequence.h"
#include "presentation/IntroShot.h"
#include "shop/BoardSkin.h"
#include "skater/Rider.h"
#include "skater/RiderHead.h"
#include "skater/Skater.h"
#include "world/RandomProp.h"
#include "world/SkaterWorldSection.h"

namespace {

/// What is on screen in one frame.
struct Frame {
    // When several takes are active, `Now` reports the highest index.
    int take = -1;  // the take whose object is active, -1 for none
    bool flipped = false;
    float yaw = 0;
};

// The angle is in degrees and one heading can read as different numbers, so tests compare it
// through `YawDistance`.
float Yaw(const engine::GameObject& light) { return light.transform().eulerAngles().y; }

// The shorter way round between two headings, from 0 to 180 degrees: 350 and 10 differ by 340, and
// min(340, 20) gives 20.
float YawDistance(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

/// A hand-made intro under an inactive root: a street set whose generate and tear-down are
/// watched, `takes.size()` takes, a light, one face object per character.
class IntroFixture : public startup_testing::StartupTest {
protected:
    // Builds everything but the takes and leaves the root off. A test then sets delays and takes,
    // and starts the intro by switching the root on.
    void SetUp() override {
        StartupTest::SetUp();
        GameManager::LoadGameData();
        engine::GameObject* managerObject = engine::GameObject::Create("GameManager");
        managerObject->SetActive(false);  // a holder of `mainLights` only: it never wakes
        manager = managerObject->AddComponent<GameManager>();
        light = engine::GameObject::Create("MainLight");
        light->transform().SetEulerAngles({50.0f, 330.0f, 0.0f});
        manager->mainLights = light;
        // An inactive object never wakes to set this itself, so the fixture does it by hand and
        // `TearDown` clears it.
        GameManager::instance = manager;

        root = engine::GameObject::Create("Intro");
        // Switched off before the component is added, so nothing in the sequence runs until a test
        // activates the root.
        root->SetActive(false);
        sequence = root->AddComponent<IntroSequence>();
        engine::GameObject* set = engine::GameObject::Create("Set", &root->transform());
        section = set->AddComponent<SkaterWorldSection>();
        // Keeps the first number drawn from the generator the set is handed. A test compares it
        // with a fresh generator's first draw to tell which seed was used.
        section->OnGenerate([this](SeededRandom& g) { firstDraw = g.Next(); });
        section->OnTearDown([this] { ++tearDowns; });
        for (int c = 0; c < 2; ++c) {
            faces[c] = engine::GameObject::Create("Face" + std::to_string(c), &root->transform());
            // Both faces start off, so one found on must have been switched on by the sequence.
            faces[c]->SetActive(false);
        }
        sequence->characterFaces.character0 = {faces[0]};
        sequence->characterFaces.character1 = {faces[1]};
        // These events are static and outlive the fixture, while the handlers capture `this`. The
        // ids are kept so that `TearDown` can take both off again.
        endedHandler = IntroSequence::onIntroEnded.Add([this] { ++ended; });
        startedHandler = IntroSequence::onIntroStarted.Add([this] { ++started; });
    }
    void TearDown() override {
        IntroSequence::onIntroEnded.Remove(endedHandler);
        IntroSequence::onIntroStarted.Remove(startedHandler);
        GameManager::instance = nullptr;
        StartupTest::TearDown();
    }

    // Each pair is a duration in seconds and whether the main light turns. The takes are created
    // off, so only the sequence can bring one on screen.
    void AddTakes(const std::vector<std::pair<float, bool>>& spec) {
        for (const auto& [duration, flip] : spec) {
            engine::GameObject* take = engine::GameObject::Create("Take", &root->transform());
            take->SetActive(false);
            sequence->takes.push_back({take, duration, flip});
        }
    }
    // Reads the take through `activeInHierarchy`, so a take left on under a switched-off root
    // counts as not shown.
    [[nodiscard]] Frame Now() const {
        Frame f;
        for (std::size_t i = 0; i < sequence->takes.size(); ++i)
            if (sequence->takes[i].takeParent->activeInHierarchy()) f.take = static_cast<int>(i);
        f.flipped = sequence->lightFlipped;
        f.yaw = Yaw(*light);
        return f;
    }
    /// Steps until the sequence switches itself off (or `limit` frames), one record per frame.
    std::vector<Frame> Play(int limit = 600) {
        // The step that switches the root off is still recorded, so a finished intro ends with a
        // frame whose take is -1. At 60 frames a second the default limit is 10 seconds.
        std::vector<Frame> frames;
        for (int i = 0; i < limit && root->activeSelf(); ++i) {
            Step();
            frames.push_back(Now());
        }
        return frames;
    }

    GameManager* manager = nullptr;
    engine::GameObject* light = nullptr;
    engine::GameObject* root = nullptr;
    IntroSequence* sequence = nullptr;
    SkaterWorldSection* section = nullptr;
    engine::GameObject* faces[2] = {};
    int firstDraw = -1, tearDowns = 0, started = 0, ended = 0;
    int endedHandler = 0, startedHandler = 0;
};

TEST_F(IntroFixture, TakesFollowEachOtherForTheirDurationsAndTheLightTurnsWithThem) {
    sequence->startDelay = 0.5f;
    AddTakes({{0.5f, true}, {0.25f, true}, {1.0f, false}});
    auto* clock = engine::GameObject::Create("Clock", &root->transform())->AddComponent<engine::Text>();
    sequence->totaltime = clock;
    // Read before the root goes on, as the heading all later frames are measured against.
    const float yaw = Yaw(*light);

    // Activation alone must mark the intro as playing and generate the set: the two checks below
    // come before the first step.
    root->SetActive(true);
    EXPECT_TRUE(IntroSequence::isPlaying);
    EXPECT_EQ(firstDraw, SeededRandom(IntroSequence::STREET_SET_SEED).Next()) << "the set comes from its own seed";
    const std::vector<Frame> frames = Play();

    // How many frames each take stayed on, in the order they came.
    std::vector<std::pair<int, int>> shown;
    for (const Frame& f : frames) {
        // Collapses the frames into runs: a change of take opens a new entry, and each frame adds
        // one to the last. An ideal run here gives (-1, 30), (0, 30), (1, 15), (2, 60) and a
        // closing -1 entry.
        if (shown.empty() || shown.back().first != f.take) shown.push_back({f.take, 0});
        ++shown.back().second;
    }
    ASSERT_EQ(shown.size(), 5u) << "delay, three takes, end";
    // 0.5 s gives 30 frames, 0.25 s gives 15 and 1 s gives 60.
    const int wanted[] = {30, 30, 15, 60};  // the start delay, then each take, at 60 frames a second
    for (int i = 0; i < 4; ++i) {
        // Entry 0 is the start delay, shown as take -1, so entry i holds take i - 1.
        EXPECT_EQ(shown[i].first, i - 1);
        EXPECT_GE(shown[i].second, wanted[i]) << "a boundary comes strictly after its time";
        EXPECT_LE(shown[i].second, wanted[i] + 1);
    }
    EXPECT_EQ(shown[4].first, -1) << "the last take goes off with the sequence";

    // Two flipped takes in a row turn the light once; the plain take turns it back.
    for (const Frame& f : frames) {
        EXPECT_EQ(f.flipped, f.take == 0 || f.take == 1);
        // A second half turn at the cut between takes 0 and 1 would bring the light back to a
        // distance of 0 and fail here.
        EXPECT_NEAR(YawDistance(f.yaw, yaw), f.flipped ? 180.0f : 0.0f, 1e-2f);
    }
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(IntroSequence::isPlaying);
    EXPECT_EQ(tearDowns, 1);
    EXPECT_EQ(section->rng(), nullptr) << "the set is torn down";
    const float shownTime = std::stof(clock->text());
    // The takes last 0.5 + 0.25 + 1.0 = 1.75 s. The upper bound leaves 0.05 s, three frames, for
    // the boundaries that fall a little late.
    EXPECT_GE(shownTime, 1.75f) << "the time shown counts from the first take";
    EXPECT_LE(shownTime, 1.80f);
}

TEST_F(IntroFixture, TheTimeShownIsNegativeDuringTheStartDelay) {
    AddTakes({{1.0f, false}});
    auto* clock = engine::GameObject::Create("Clock", &root->transform())->AddComponent<engine::Text>();
    sequence->totaltime = clock;
    root->SetActive(true);
    // Thirty steps are half a second. The start delay is left at its default, and the expected
    // -0.50 holds for a delay of one second.
    Step(30);
    EXPECT_EQ(clock->text(), "-0.50");
}

TEST_F(IntroFixture, AnEmptyTakeListEndsAfterTheStartDelayWithoutStarting) {
    sequence->startDelay = 0.25f;
    root->SetActive(true);
    const std::vector<Frame> frames = Play();
    // A delay of 0.25 s is 15 frames, with one more allowed for the boundary. `Play` also stops at
    // its limit, so this range shows that the root went off by itself.
    EXPECT_GE(frames.size(), 15u);
    EXPECT_LE(frames.size(), 16u);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(ended, 1);
}

TEST_F(IntroFixture, ASkipInAFlippedTakeTurnsTheLightBackAndTearsTheSetDown) {
    sequence->startDelay = 0.0f;
    AddTakes({{1.0f, true}, {1.0f, false}});
    const float yaw = Yaw(*light);
    root->SetActive(true);
    // Ten frames are about 0.17 s, well inside the first take's one second.
    Step(10);
    ASSERT_EQ(Now().take, 0);
    ASSERT_TRUE(sequence->lightFlipped);

    // No step follows before the checks, so the whole clean-up has to happen within this call.
    root->SetActive(false);  // the game manager's skip
    EXPECT_FALSE(sequence->lightFlipped);
    EXPECT_NEAR(YawDistance(Yaw(*light), yaw), 0.0f, 1e-2f);
    EXPECT_EQ(tearDowns, 1);
    EXPECT_EQ(section->rng(), nullptr);
    EXPECT_FALSE(sequence->takes[0].takeParent->activeSelf()) << "no take waits to show at the next intro";
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(IntroSequence::isPlaying);

    // Played again, it starts from its first take and its set again.
    firstDraw = -1;
    section->OnGenerate([this](SeededRandom& g) { firstDraw = g.Next(); });
    root->SetActive(true);
    EXPECT_EQ(firstDraw, SeededRandom(IntroSequence::STREET_SET_SEED).Next());
    Step(2);
    EXPECT_EQ(Now().take, 0);
}

TEST_F(IntroFixture, OnlyThePlayersCharacterShowsItsFace) {
    for (int character : {0, 1}) {
        // A face shown in the first pass must not carry over into the second, so both are put out
        // before the root goes on.
        faces[0]->SetActive(false);
        faces[1]->SetActive(false);
        GameData::SetCharacter(character);
        root->SetActive(true);
        EXPECT_EQ(faces[0]->activeSelf(), character == 0);
        EXPECT_EQ(faces[1]->activeSelf(), character == 1);
        // Ends this pass, so that the next activation is a new start that reads the character
        // again.
        root->SetActive(false);
    }
}

TEST_F(IntroFixture, RiderAndBoardRiseOntoTheBoardsHeightAfterTheirDelays) {
    engine::GameObject* takeObject = engine::GameObject::Create("Take", &root->transform());
    // The take stays off while its board, rider and shot are put together, so their delays and
    // offsets are set before the sequence first shows it.
    takeObject->SetActive(false);
    engine::GameObject* boardObject = engine::GameObject::Create("Board", &takeObject->transform());
    auto* skin = boardObject->AddComponent<BoardSkin>();  // the first deck and trucks of the shop
    auto* board = boardObject->AddComponent<IntroBoard>();
    board->delay = 0.5f;
    board->offset = {0.0f, 0.0f, 0.1f};
    board->flipBoard = true;
    engine::GameObject* riderObject = engine::GameObject::Create("Rider", &takeObject->transform());
    // The rider's delay is half the board's, which leaves a stretch of time where only the rider
    // has moved.
    riderObject->AddComponent<IntroRider>()->delay = 0.25f;
    auto* shot = takeObject->AddComponent<IntroShot>();
    sequence->takes.push_back({takeObject, 2.0f, false});
    sequence->startDelay = 0.0f;

    root->SetActive(true);
    // Two frames are enough for the first take to come on without a start delay, and about 0.03 s
    // is still short of both delays.
    Step(2);
    ASSERT_TRUE(takeObject->activeInHierarchy());
    // The shot and the board must have found each other, and the board its skin, since the heights
    // below come from that skin.
    EXPECT_EQ(shot->board.get(), board);
    EXPECT_EQ(board->shot.get(), shot);
    EXPECT_EQ(board->skin.get(), skin);
    EXPECT_FLOAT_EQ(riderObject->transform().localPosition().y, 0.0f) << "nothing moves before its delay";
    const float deck = skin->deck.height, trucks = skin->trucks.height;
    // With a height of zero, the checks on the raised positions could pass without anything having
    // moved.
    ASSERT_GT(deck, 0.0f);
    ASSERT_GT(trucks, 0.0f);

    // 22 frames in all, about 0.37 s: past the rider's 0.25 s and short of the board's 0.5 s.
    Step(20);
    EXPECT_NEAR(riderObject->transform().localPosition().y, deck + trucks * 0.5f, 1e-5f) << "deck plus half the trucks";
    EXPECT_FLOAT_EQ(boardObject->transform().localPosition().y, 0.0f);

    // 42 frames in all, 0.7 s, so the board's delay is over too.
    Step(20);
    const glm::vec3 raised = boardObject->transform().localPosition();
    EXPECT_NEAR(raised.y, trucks * 0.5f, 1e-5f) << "half the trucks";
    EXPECT_NEAR(raised.z, 0.1f, 1e-5f) << "plus the offset";
    // `flipBoard` shows as a half turn about the vertical axis.
    EXPECT_NEAR(YawDistance(boardObject->transform().localEulerAngles().y, 180.0f), 0.0f, 1e-2f);

    // 102 frames in all, 1.7 s, still inside the two-second take. A raise repeated on later frames
    // would show up here.
    Step(60);
    EXPECT_NEAR(boardObject->transform().localPosition().y, trucks * 0.5f, 1e-5f) << "once only";
    EXPECT_NEAR(riderObject->transform().localPosition().y, deck + trucks * 0.5f, 1e-5f);
}

using State = GameManager::LevelState;

/// The real level from the front end (no restart), with the lesson already seen.
class LevelIntro : public startup_testing::StartupTest {
protected:
    // Loads the level and returns once the game manager is in its intro state. It returns void
    // because the fatal ASSERT macros can only be used in functions that do.
    void Start(bool watchedBefore) {
        GameManager::LoadGameData();
        GameData::SetFlag(GameData::GameFlag::ViewedHowToPlay);
        GameData::SetFlag(GameData::GameFlag::WatchedCutscene, watchedBefore);
        SkaterGlobal::Create();
        // A static flag keeps its value between tests in one process, so it is cleared before the
        // scene loads.
        GameManager::bSkipToGame = false;
        engine.scenes().LoadScene(1);
        Step();
        manager = GameManager::instance;
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(StepUntil([this] { return manager->currentState == State::Intro; }, 5));
        sequence = manager->introRoot->GetComponent<IntroSequence>();
        ASSERT_NE(sequence, nullptr);
        // The heading of the unturned light, which the tests measure against.
        lightYaw = Yaw(*manager->mainLights);
    }
    // The index of the first take that is really on screen, or -1 during the start delay and after
    // the end.
    [[nodiscard]] int ShownTake() const {
        for (std::size_t i = 0; i < sequence->takes.size(); ++i)
            if (sequence->takes[i].takeParent->activeInHierarchy()) return static_cast<int>(i);
        return -1;
    }
    /// The set's spawned props: children of its spawners.
    [[nodiscard]] std::size_t SetProps() const {
        // Inactive spawners are searched as well. Spawners holding 3, 0 and 2 props would give 5,
        // and an emptied set gives 0 even though the spawners remain.
        std::size_t n = 0;
        for (RandomProp* spawner : sequence->worldSection->gameObject().GetComponentsInChildren<RandomProp>(true))
            n += spawner->transform().childCount();
        return n;
    }
    GameManager* manager = nullptr;
    IntroSequence* sequence = nullptr;
    float lightYaw = 0;
};

TEST_F(LevelIntro, TheIntroFilmsItsTakesInOrderThenHandsOverToPlay) {
    Start(false);
    ASSERT_GE(sequence->takes.size(), 3u);
    ASSERT_TRUE(sequence->worldSection);
    EXPECT_GT(SetProps(), 0u) << "the set is dressed";

    struct Shown {
        int take, frames;
        bool flipped;
    };
    std::vector<Shown> shown;
    int frames = 0;
    // The cap of 1200 frames, 20 s, keeps an intro that never ends from hanging the test; the
    // state check after the loop then fails.
    while (manager->currentState == State::Intro && frames < 1200) {
        Step();
        ++frames;
        const int take = ShownTake();
        // The light is expected at a distance of either 0 or 180, so 90 separates the two without
        // depending on rounding.
        const bool flipped = YawDistance(Yaw(*manager->mainLights), lightYaw) > 90.0f;
        // A run keeps the light's state from its first frame, and the check below compares each
        // later frame of the run with it.
        if (shown.empty() || shown.back().take != take) shown.push_back({take, 0, flipped});
        ++shown.back().frames;
        EXPECT_EQ(flipped, shown.back().flipped) << "the light turns only at a cut";
        if (take >= 0) {
            // The last camera in the list is taken as the one drawn on top.
            const std::vector<engine::Camera*> cameras = engine::Camera::allCameras();
            ASSERT_FALSE(cameras.empty());
            EXPECT_TRUE(cameras.back()->transform().IsChildOf(sequence->takes[static_cast<std::size_t>(take)].takeParent->transform()))
                << "take " << take << "'s camera draws over the rest";
            EXPECT_FALSE(GameCamera::Instance->gameCamera->enabled()) << "the follow camera does not draw under a take";
        }
    }
    ASSERT_EQ(manager->currentState, State::Play);
    // 8 s at 60 frames a second is 480. Changing a take's duration or the start delay moves this
    // number.
    EXPECT_EQ(frames, 480) << "the scripted sessions count on 8 s of intro";
    ASSERT_EQ(shown.size(), sequence->takes.size() + 2) << "the start delay, each take once, the end";
    EXPECT_EQ(shown[0].take, -1);
    EXPECT_EQ(shown.back().take, -1);
    EXPECT_EQ(shown.back().frames, 1) << "play starts in the frame the cinematic ends";
    for (std::size_t i = 0; i < sequence->takes.size(); ++i) {
        const IntroTake& take = sequence->takes[i];
        // Entry 0 is the start delay, so take i sits one place further on.
        const Shown& s = shown[i + 1];
        EXPECT_EQ(s.take, static_cast<int>(i));
        EXPECT_EQ(s.flipped, take.flipMainLight) << "take " << i;
        // Rounding keeps a product that falls just below a whole number from being cut down to the
        // frame before.
        EXPECT_GE(s.frames, static_cast<int>(std::lround(take.duration * 60)));
        EXPECT_LE(s.frames, static_cast<int>(std::lround(take.duration * 60)) + 1);
    }
    EXPECT_NEAR(YawDistance(Yaw(*manager->mainLights), lightYaw), 0.0f, 1e-2f);
    EXPECT_EQ(sequence->worldSection->rng(), nullptr);
    EXPECT_EQ(SetProps(), 0u) << "the set's props went back to the pool";
    EXPECT_TRUE(GameCamera::Instance->gameCamera->enabled());
}

TEST_F(LevelIntro, ASkippedIntroLeavesNoTurnedLightNorStreetSetBehind) {
    Start(true);
    int flippedTake = -1;
    // The second half of the condition keeps the first turned take and ignores later ones.
    for (std::size_t i = 0; i < sequence->takes.size(); ++i)
        if (sequence->takes[i].flipMainLight && flippedTake < 0) flippedTake = static_cast<int>(i);
    ASSERT_GE(flippedTake, 0) << "the intro turns the light in one of its takes";
    ASSERT_TRUE(StepUntil([&] { return ShownTake() == flippedTake; }, 600));
    Step(5);
    // The turned light and the dressed set are confirmed before the skip; otherwise the checks
    // after it could pass with nothing to undo.
    ASSERT_GT(YawDistance(Yaw(*manager->mainLights), lightYaw), 90.0f);
    ASSERT_GT(SetProps(), 0u);

    // Presses the skip key and lets it go two frames later.
    Script("frame 0 key down left ctrl\nframe 2 key up left ctrl");
    ASSERT_TRUE(StepUntil([this] { return manager->currentState == State::Play; }, 10));
    Step(2);
    EXPECT_TRUE(manager->introSkipped);
    EXPECT_FALSE(manager->introRoot->activeSelf());
    EXPECT_FALSE(IntroSequence::isPlaying);
    EXPECT_NEAR(YawDistance(Yaw(*manager->mainLights), lightYaw), 0.0f, 1e-2f) << "the light is turned back";
    EXPECT_EQ(sequence->worldSection->rng(), nullptr) << "the set is torn down";
    EXPECT_EQ(SetProps(), 0u);
    EXPECT_EQ(ShownTake(), -1);
    for (const IntroTake& take : sequence->takes) EXPECT_FALSE(take.takeParent->activeSelf());
    EXPECT_TRUE(GameCamera::Instance->gameCamera->enabled()) << "the run is filmed again";
}

// The held close shot that opens the run films the rider's head and body, from its first frame
// to its last.
TEST_F(LevelIntro, TheFirstShotOfTheRunFramesTheRider) {
    Start(false);
    ASSERT_TRUE(StepUntil([this] { return manager->currentState == State::Play; }, 1200));
    GameCamera& follow = *GameCamera::Instance;
    ASSERT_NE(Skater::Instance, nullptr);
    const Rider* rider = Skater::Instance->rider.get();
    // All three links are needed: the loop below dereferences the head and the pelvis on each
    // pass.
    ASSERT_TRUE(rider && rider->pelvis && rider->head);
    int frames = 0;
    // The cap of 200 frames ends the loop if the shot never completes.
    while (!follow.shotAComplete && frames < 200) {
        for (const engine::Transform* part : {&rider->head->transform(), rider->pelvis.get()}) {
            // Viewport x and y run from 0 to 1 across the picture, and z is the depth in front of
            // the camera. A point behind the camera can still give x and y in range, hence the
            // test on z.
            const glm::vec3 vp = follow.gameCamera->WorldToViewportPoint(part->position());
            EXPECT_TRUE(vp.z > 0.0f && vp.x > 0.0f && vp.x < 1.0f && vp.y > 0.0f && vp.y < 1.0f)
                << "frame " << frames << " of the shot: " << part->gameObject().name() << " at (" << vp.x << ", "
                << vp.y << ", " << vp.z << ")";
        }
        // Stepping comes after the checks, so the shot's opening frame is examined before time
        // moves on.
        Step();
        ++frames;
    }
    // 1.5 s would be 90 frames, so the bound leaves five frames of slack. It also fails if the
    // loop had hardly run.
    EXPECT_GE(frames, 85) << "the shot is held about 1.5 s";
}

}  // namespace
