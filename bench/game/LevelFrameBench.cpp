// A frame of the level as the player plays it, headless: the splash, the title, the home screen
// and the bridge run first, then every iteration is one 1/60 s frame of the run with the skater
// rolling down the street. Everything the game updates in a frame is in it (skater, street
// builder, traffic, cameras, sound, screens, the null renderer's scene walk). The skater cannot
// crash, so the run never ends.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "core/GameManager.h"
#include "core/PlatformConnection.h"
#include "core/Persist.h"
#include "engine/application/Application.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/InputAxes.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderDevice.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneFiles.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "online/CloudConfig.h"
#include "platform/Platform.h"
#include "screens/FrontScreen.h"
#include "screens/HomeScreen.h"
#include "skater/SkateController.h"
#include "skater/Skater.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

template <class F>
bool StepUntil(engine::Engine& engine, F&& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) engine.Step(kFrame);
    return done();
}

int ActiveBuildIndex() { return engine::SceneManager::Get().GetActiveScene().buildIndex(); }

void BM_LevelFrame(benchmark::State& state) {
    const auto dataDir = std::filesystem::temp_directory_path() / ("zs-level-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    engine::Resources::SetRoot(ZS_CONTENT_DIR);
    engine::Application::ConfigureFolders("zorbi-skater", dataDir);
    // The start-up's update check asks a port where nothing listens, never the real service.
    CloudConfig::mainUri = "https://127.0.0.1:1/config";
    {
        engine::Engine engine;
        const auto renderer = engine::RenderDevice::Create(true);
        platform::Platform phone(platform::PlatformOptions{});
        ConnectGlobalToPlatform();
        engine::AudioSystem audio("null");
        engine::InputSystem input(engine::InputAxes(engine::InputAxes::LoadProjectSettings()));
        engine::RegisterSceneFiles();
        engine.scenes().LoadScene(0);
        if (!StepUntil(engine, [] { return ActiveBuildIndex() == 2 && HomeScreen::instance; }, 1200)) {
            state.SkipWithError("the home screen never showed");
            return;
        }
        // The first title screen of the process waits for a tap.
        const std::string tap = "frame " + std::to_string(engine::Time::frameCount() + 2) + " tap 400 300\n";
        input.AddSource(std::make_unique<engine::InputScript>(engine::InputScript::Parse(tap)));
        StepUntil(engine, [] { return HomeScreen::instance->current == static_cast<int>(HomeScreen::Screen::Front); },
                  60);
        auto* front = dynamic_cast<FrontScreen*>(HomeScreen::instance->Get(static_cast<int>(HomeScreen::Screen::Front)));
        if (front == nullptr) {
            state.SkipWithError("no front screen");
            return;
        }
        front->Exit();
        if (!StepUntil(engine, [] { return GameManager::instance && GameManager::instance->allowInput; }, 2000)) {
            state.SkipWithError("the run never started");
            return;
        }
        SkateController* controller = Skater::Instance ? Skater::Instance->movement.get() : nullptr;
        if (controller == nullptr) {
            state.SkipWithError("no skater");
            return;
        }
        controller->isGodMode = true;
        engine.Step(kFrame);
        const float startZ = Skater::Instance->transform().position().z;
        for (auto _ : state) engine.Step(kFrame);
        // How far the run went: a skater stuck at the start would make the figure meaningless.
        state.counters["metres"] = Skater::Instance->transform().position().z - startZ;
        engine.UnloadAllScenes();
        (void)Persist::WaitForPendingSaves();
    }
    std::filesystem::remove_all(dataDir);
}

}  // namespace

BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);
