/*
 * Tests scene loads against one log of object callbacks and scene events, so that their order is
 * checked as a single sequence. The fixture registers three scenes, each with a root and a child.
 * Loads asked outside a frame run at once; other cases ask from Update, from a load event or
 * asynchronously, and step frames to see them happen. The last part acts out a start-up screen
 * that outlives its own scene.
 */
#include "engine/core/TestSupport.h"
#include "engine/routines/RoutineScheduler.h"
#include "engine/scene/SceneManager.h"

namespace engine {
namespace {

using testing::EngineTest;
using testing::Recorder;

class SceneTest : public EngineTest {
protected:
    SceneTest() {
        scenes.Register(0, "Splash", [this](Scene&) { Build("splash"); });
        scenes.Register(1, "Level", [this](Scene&) { Build("level"); });
        scenes.Register(2, "Home", [this](Scene&) { Build("home"); });
        scenes.sceneLoaded.Add([this](Scene& s, LoadSceneMode) { log.push_back("loaded " + s.name()); });
        // Logs the index because the first scene has an empty name; its unloading shows up as -1.
        scenes.sceneUnloaded.Add([this](Scene& s) { log.push_back("unloaded " + std::to_string(s.buildIndex())); });
    }
    // Names no scene: the objects land in the one being loaded because LoadNow makes it active
    // during the build.
    void Build(const std::string& tag) {
        GameObject* root = GameObject::Create(tag);
        root->AddComponent<Recorder>(&log, tag);
        // A child made after its parent's component: it must already exist when the parent wakes.
        GameObject::Create(tag + "-child", &root->transform())->AddComponent<Recorder>(&log, tag + "-child");
    }
    // Initialised before the constructor body runs, which already registers scenes through it.
    SceneManager& scenes = engine.scenes();
};

TEST_F(SceneTest, LoadWakesTheWholeSceneThenReportsItAndStartsInTheFrame) {
    scenes.LoadScene("Splash");
    engine.Step(testing::kFrame);
    // LoadScene itself logs everything up to the loaded entry; the two Start entries come from the
    // frame.
    EXPECT_EQ(log, (std::vector<std::string>{"unloaded -1", "splash.Awake", "splash.OnEnable", "splash-child.Awake",
                                             "splash-child.OnEnable", "loaded Splash", "splash.Start",
                                             "splash-child.Start"}));
    EXPECT_EQ(scenes.GetActiveScene().buildIndex(), 0);
    EXPECT_THROW(scenes.LoadScene(7), std::invalid_argument);
    EXPECT_THROW(scenes.LoadScene("Nowhere"), std::invalid_argument);
    EXPECT_THROW(scenes.Register(1, "Other", nullptr), std::invalid_argument);
}

TEST_F(SceneTest, ALoadAskedDuringAFrameHappensAfterItsDestroys) {
    scenes.LoadScene(0);
    engine.Step(testing::kFrame);
    log.clear();
    struct Loader : Cloneable<Loader> {
        void Update() override {
            SceneManager::Get().LoadScene(1);
            Destroy(GameObject::Find("splash-child"));
            Ref<GameObject> still(GameObject::Find("splash"));
            if (still) log->push_back("splash still there in Update");
        }
        std::vector<std::string>* log = nullptr;
    };
    GameObject::Find("splash")->AddComponent<Loader>()->log = &log;
    engine.Step(testing::kFrame);
    // The child goes first, through its own Destroy, and the load then takes down the rest. Had
    // the load run inside Update, splash would have been gone at the check there.
    EXPECT_EQ(log, (std::vector<std::string>{"splash still there in Update", "splash-child.OnDisable",
                                             "splash-child.OnDestroy", "splash.OnDisable", "splash.OnDestroy",
                                             "unloaded 0", "level.Awake", "level.OnEnable", "level-child.Awake",
                                             "level-child.OnEnable", "loaded Level"}));
}

// Takes op by value, so the coroutine keeps the operation alive while it waits.
Routine AwaitLoad(std::shared_ptr<SceneLoadOperation> op, int* resumedFrame) {
    co_await op;
    *resumedFrame = Time::frameCount();
}

TEST_F(SceneTest, AsyncLoadHeldAtNinetyPercentUntilActivationIsAllowed) {
    scenes.LoadScene(0);
    auto* host = GameObject::Create("Waiter")->AddComponent<Recorder>(&log, "w");
    // Home loads in Single mode, which would otherwise destroy the waiter and end its routine.
    DontDestroyOnLoad(&host->gameObject());
    auto op = scenes.LoadSceneAsync("Home");
    op->SetAllowSceneActivation(false);
    int resumed = -1;
    host->StartRoutine(AwaitLoad(op, &resumed));
    // Progress reaches 0.9 at the end of frame 1 and stays there for the other four.
    StepFrames(5);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(scenes.GetActiveScene().name(), "Splash");

    op->SetAllowSceneActivation(true);
    engine.Step(testing::kFrame);  // frame 6 activates at its end
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(scenes.GetActiveScene().name(), "Home");
    // The load completes after frame 6 has checked its waits, so the routine first sees it after
    // Update in frame 7.
    EXPECT_EQ(resumed, -1);
    engine.Step(testing::kFrame);
    EXPECT_EQ(resumed, 7);
}

TEST_F(SceneTest, AnObjectKeptAcrossLoadsSurvivesWithItsRoutinesAndChildren) {
    scenes.LoadScene(0);
    GameObject* global = GameObject::Create("Global");
    GameObject* child = GameObject::Create("Audio", &global->transform());
    int resumes = 0;
    auto* host = child->AddComponent<Recorder>(&log, "g");
    struct Counter {
        static Routine Count(int* n) {
            while (true) {
                ++*n;
                co_await NextFrame();
            }
        }
    };
    host->StartRoutine(Counter::Count(&resumes));
    DontDestroyOnLoad(child);  // keeps its whole root
    Ref<GameObject> splash(GameObject::Find("splash"));
    scenes.LoadScene(2);
    StepFrames(2);
    EXPECT_FALSE(splash);
    EXPECT_EQ(GameObject::Find("Global/Audio"), child);
    EXPECT_EQ(global->scene(), &scenes.dontDestroyOnLoadScene());
    // 1 from the start and 2 from the frames after the load.
    EXPECT_EQ(resumes, 3);
    // The scene that now holds Global is not counted.
    EXPECT_EQ(scenes.sceneCount(), 1u);
    EXPECT_EQ(scenes.GetSceneAt(0).name(), "Home");
}

TEST_F(SceneTest, UnloadingAllScenesTearsDownKeptObjectsTooAndMayBeRepeated) {
    scenes.LoadScene(0);
    engine.Step(testing::kFrame);
    GameObject* kept = GameObject::Create("kept");
    kept->AddComponent<Recorder>(&log, "kept");
    DontDestroyOnLoad(kept);
    log.clear();
    engine.UnloadAllScenes();
    // Within a tree the OnDisable calls all come before the OnDestroy calls, and kept objects go
    // after the loaded scenes.
    EXPECT_EQ(log, (std::vector<std::string>{"splash.OnDisable", "splash-child.OnDisable", "splash.OnDestroy",
                                             "splash-child.OnDestroy", "unloaded 0", "kept.OnDisable", "kept.OnDestroy"}));
    log.clear();
    engine.UnloadAllScenes();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(scenes.sceneCount(), 0u);
}

TEST_F(SceneTest, ALoadAskedByALoadEventWaitsForTheNextFrame) {
    scenes.sceneLoaded.Add([this](Scene& s, LoadSceneMode) {
        // A load is still under way while its handlers run, so this request is queued and Level
        // stays until the end of the next Step.
        if (s.buildIndex() == 1) scenes.LoadScene(2);
    });
    scenes.LoadScene(1);
    EXPECT_EQ(scenes.GetActiveScene().name(), "Level");
    EXPECT_NE(GameObject::Find("level"), nullptr);
    engine.Step(testing::kFrame);
    EXPECT_EQ(scenes.GetActiveScene().name(), "Home");
}

TEST_F(SceneTest, AdditiveLoadKeepsTheActiveScene) {
    scenes.LoadScene(1);
    scenes.LoadScene(2, LoadSceneMode::Additive);
    // The Single load of Level dropped the empty first scene, so this is 2 and not 3.
    EXPECT_EQ(scenes.sceneCount(), 2u);
    EXPECT_EQ(scenes.GetActiveScene().name(), "Level");
    EXPECT_EQ(scenes.GetSceneByBuildIndex(2)->rootCount(), 1u);
    EXPECT_NE(GameObject::Find("home-child"), nullptr);
}

} // namespace
} // namespace engine

namespace engine {
namespace {

/// The start-up pattern of the game's splash: keep itself across loads, load the next scene in
/// the background, let it activate when its animation ends, and go once another scene is loaded.
class SplashLike : public Cloneable<SplashLike> {
public:
    std::shared_ptr<SceneLoadOperation> load;
    void AnimationEnded() { load->SetAllowSceneActivation(true); }

protected:
    void Awake() override {
        // Read before the move below: afterwards the object is in the surviving scene, whose index
        // is -1.
        const int own = gameObject().scene()->buildIndex();
        DontDestroyOnLoad(&gameObject());
        subscription_ = SceneManager::Get().sceneLoaded.Add([this, own](Scene& s, LoadSceneMode) {
            // sceneLoaded runs after Awake, so the first call is for the object's own scene and
            // has to be let through.
            if (s.buildIndex() == own) return;
            // The handler captures this, so it has to be gone before the object is.
            SceneManager::Get().sceneLoaded.Remove(subscription_);
            Destroy(&gameObject());
        });
    }
    void Start() override {
        load = SceneManager::Get().LoadSceneAsync(2);
        // Set in the same Start call, before the end of the frame can move the load on.
        load->SetAllowSceneActivation(false);
    }

private:
    int subscription_ = 0;
};

TEST_F(SceneTest, TheSplashPatternHoldsTheHomeSceneUntilItsAnimationEndsThenGoes) {
    scenes.Register(3, "Boot", [](Scene&) { GameObject::Create("Splash")->AddComponent<SplashLike>(); });
    scenes.LoadScene(3);
    Ref<SplashLike> splash(GameObject::Find("Splash")->GetComponent<SplashLike>());
    StepFrames(10);
    EXPECT_EQ(scenes.GetActiveScene().name(), "Boot");
    EXPECT_FLOAT_EQ(splash->load->progress(), 0.9f);

    splash->AnimationEnded();
    // Frame 11 loads Home at its end, after that frame's destroys, so the Destroy asked by the
    // handler is carried out in frame 12.
    engine.Step(testing::kFrame);
    EXPECT_EQ(scenes.GetActiveScene().name(), "Home");
    EXPECT_TRUE(splash) << "destroyed at the end of the frame after the load";
    engine.Step(testing::kFrame);
    EXPECT_FALSE(splash);
    // The one handler left is the fixture's own.
    EXPECT_EQ(scenes.sceneLoaded.size(), 1u) << "the splash took its handler away";
}

} // namespace
} // namespace engine
