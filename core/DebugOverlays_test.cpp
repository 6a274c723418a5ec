// The development aids: the frame-rate text, the graph singleton, the state marker's lifetime,
// and the quality table they sit beside in debug scenes.

#include <string>

#include "core/DebugGraph.h"
#include "core/DeviceIdentifier.h"
#include "core/FPSCounter.h"
#include "core/SkaterDebugState.h"
#include "engine/application/Application.h"
#include "engine/core/TestSupport.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSettings.h"
#include "presentation/RenderTargetCamera.h"

namespace {

using engine::testing::EngineTest;

// Calls ToNumber on a counter outside any scene, as the formatting needs no frame loop.
TEST(FPSCounterText, TruncatesToTwoDecimals) {
    struct Case {
        float fps;
        const char* text;
    };
    // The fourth case fills the buffer: ten visible characters and the NUL. In the last, 123450
    // hundredths modulo 100000 leaves 23450, hence "234.50".
    const Case cases[] = {
        {59.876f, "59.87 FPS"}, {0.0f, "0.00 FPS"}, {7.5f, "7.50 FPS"},
        {123.456f, "123.45 FPS"}, {1234.5f, "234.50 FPS"},  // five digits kept, the rest dropped
    };
    FPSCounter counter;
    for (const Case& c : cases) {
        const std::size_t n = counter.ToNumber(c.fps);
        EXPECT_EQ(std::string(counter.buffer().data(), n), c.text) << c.fps;
        // The returned length leaves out the terminator, so it must sit exactly at index n.
        EXPECT_EQ(counter.buffer()[n], '\0');
    }
}

// The object has no text element, so this also shows that a reading is kept in the counter itself.
TEST_F(EngineTest, FPSCounterShowsTheAverageInItsColour) {
    auto* counter = engine::GameObject::Create("FPS")->AddComponent<FPSCounter>();
    StepFrames(40, 1.0 / 20.0);  // two readings at 20 frames a second
    EXPECT_EQ(counter->text(), "20.00 FPS");
    EXPECT_EQ(counter->color(), (engine::Color{1, 0.92f, 0.016f, 1})) << "yellow below 30";
    // Forty frames of 1/60 s last about 0.67 s, longer than the 0.5 s interval, so a new reading
    // falls due.
    StepFrames(40, 1.0 / 60.0);
    EXPECT_EQ(counter->color(), (engine::Color{0, 1, 0, 1}));
}

TEST_F(EngineTest, DebugGraphIsMadeOnceAndStateMarkersExpire) {
    DebugGraph* graph = DebugGraph::GetInstance();
    ASSERT_NE(graph, nullptr);
    // The second call must find the instance that the first one registered, not create another.
    EXPECT_EQ(DebugGraph::GetInstance(), graph);
    EXPECT_EQ(graph->name(), "DebugGraph");

    engine::GameObject::Create("Marker")->AddComponent<SkaterDebugState>();
    // The two steps bracket the expiry: at 60 frames a second, 599 frames are 9.98 s and 601 are
    // 10.02 s.
    StepFrames(599);
    EXPECT_NE(engine::GameObject::Find("Marker"), nullptr);
    StepFrames(2);
    EXPECT_EQ(engine::GameObject::Find("Marker"), nullptr) << "gone after 10 s";
}

TEST_F(EngineTest, QualityAppliesOnlyWithARenderTargetCameraAndAKnownLevel) {
    // Known starting values make an ignored call visible: level 0 would have set 30 and 0.4.
    engine::Application::SetTargetFrameRate(60);
    engine::QualitySettings::lodBias = 1.0f;
    DeviceIdentifier::SetQualityLevel(0);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60) << "no render-target camera";

    engine::GameObject::Create("RenderTarget")->AddComponent<RenderTargetCamera>();
    // Level 7 lies outside the table, so both settings must keep their values even with a camera
    // present.
    DeviceIdentifier::SetQualityLevel(7);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_FLOAT_EQ(engine::QualitySettings::lodBias, 1.0f);
    DeviceIdentifier::SetQualityLevel(1);
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    EXPECT_FLOAT_EQ(engine::QualitySettings::lodBias, 0.6f);
    // Going from level 1 to 3 shows that the frame rate is raised again as well as lowered.
    DeviceIdentifier::SetQualityLevel(3);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_FLOAT_EQ(engine::QualitySettings::lodBias, 0.9f);
}

} // namespace
