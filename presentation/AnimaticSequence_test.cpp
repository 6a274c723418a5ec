// The animatic before the splash: how long it waits, what cuts it short, and that it asks for
// the splash once.

#include <string>

#include <gtest/gtest.h>

#include "core/StartupTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "presentation/AnimaticSequence.h"

namespace {

struct Case {
    const char* what;
    const char* script;
    int frames;  // the frame at whose end the splash loads
};

// The animatic moves on in the first frame past three seconds: the 180th, as the clock's frame of
// 1/60 s (a float) is a hair longer than a sixtieth.
const Case kCases[] = {
    {"PlayedThrough", "", 180},
    {"Key", "frame 29 key tap x\n", 30},
    {"Touch", "frame 29 tap 640 360\n", 30},
    {"FirstMouseButton", "frame 29 mouse down 0\n", 30},
    {"KeyInTheFirstFrame", "frame 0 key tap space\n", 1},
    {"KeyInTheLastFrameBefore", "frame 178 key tap space\n", 179},
};

class AnimaticTest : public startup_testing::StartupTest, public ::testing::WithParamInterface<Case> {
protected:
    /// Frames until the splash is the active scene, or -1 within `limit`.
    int FramesToSplash(int limit = 400) {
        for (int frame = 1; frame <= limit; ++frame) {
            Step();
            if (activeBuildIndex() == 0) return frame;
        }
        return -1;
    }
};

TEST_P(AnimaticTest, PlaysThreeSecondsOrUntilTheFirstPressThenOpensTheSplashAsASkipToTheGame) {
    engine.scenes().LoadScene("Animatic");
    engine::GameObject* animatic = engine::GameObject::Find("Animatic");
    ASSERT_NE(animatic, nullptr);
    ASSERT_NE(animatic->GetComponent<AnimaticSequence>(), nullptr);
    const engine::Ref<engine::GameObject> watched(animatic);
    Script(GetParam().script);
    EXPECT_FALSE(GameManager::bSkipToGame);
    EXPECT_EQ(FramesToSplash(), GetParam().frames);
    EXPECT_TRUE(GameManager::bSkipToGame);
    EXPECT_FALSE(watched) << "the animatic scene is gone";
}

INSTANTIATE_TEST_SUITE_P(Ways, AnimaticTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    return std::string(info.param.what);
});

using AnimaticOnceTest = startup_testing::StartupTest;

TEST_F(AnimaticOnceTest, AsksForTheSplashOnceWhateverComesAfter) {
    // An animatic kept across loads sees more presses and the time running out after it left.
    engine::GameObject* kept = engine::GameObject::Create("KeptAnimatic");
    kept->AddComponent<AnimaticSequence>();
    engine::DontDestroyOnLoad(kept);
    int splashLoads = 0;
    engine.scenes().sceneLoaded.Add([&](engine::Scene& scene, engine::LoadSceneMode) {
        if (scene.buildIndex() == 0) ++splashLoads;
    });
    Script("frame 9 key tap x\nframe 10 key tap y\nframe 20 tap 100 100\n");
    Step(200);
    EXPECT_EQ(splashLoads, 1);
}

} // namespace
