/*
 * Builds a whole game session inside one constructor and steps it by hand until the player can
 * steer. Configure runs first, through the initialiser of the data folder member, so the paths and
 * the seed are set before the engine exists. The constructor then loads scene 0 and moves from
 * screen to screen with bounded waits. A wait or lookup that fails writes error_ and returns
 * early, so callers read error() before they use controller().
 */
#include "LevelStart.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/Persist.h"
#include "core/PlatformConnection.h"
#include "core/SkaterGlobal.h"
#include "engine/application/Application.h"
#include "engine/input/InputAxes.h"
#include "engine/input/InputScript.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneFiles.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "online/CloudConfig.h"
#include "screens/FrontScreen.h"
#include "screens/HomeScreen.h"
#include "skater/SkateController.h"
#include "skater/Skater.h"

#include <unistd.h>

namespace {

// Tests the condition before each step, so a condition that already holds costs no frame, and once
// more after the last step, so one met on the final frame still counts. A limit of 1200 is 20
// seconds of game time.
template <class F> bool StepUntil(engine::Engine& engine, F&& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i)
        engine.Step(LevelStart::kFrame);
    return done();
}

int ActiveBuildIndex() {
    return engine::SceneManager::Get().GetActiveScene().buildIndex();
}

} // namespace

std::filesystem::path LevelStart::Configure() {
    const auto dataDir =
        std::filesystem::temp_directory_path() / ("zs-level-bench-" + std::to_string(::getpid()));
    // Process numbers get reused, so a folder left by an earlier process could carry this name.
    std::filesystem::remove_all(dataDir);
    engine::Resources::SetRoot(ZS_CONTENT_DIR);
    engine::Application::ConfigureFolders("zorbi-skater", dataDir);
    // The start-up's update check asks a port where nothing listens, never the real service.
    CloudConfig::mainUri = "https://127.0.0.1:1/config";
    // One street and one set of random choices for every run, so the figures of two runs compare.
    SkaterGlobal::FixSessionSeed(kSeed);
    return dataDir;
}

LevelStart::LevelStart(Options options)
    : renderer_(engine::RenderDevice::Create(true)),
      phone_(std::make_unique<platform::Platform>(platform::PlatformOptions{})) {
    ConnectGlobalToPlatform();
    audio_ = std::make_unique<engine::AudioSystem>("null");
    input_ =
        std::make_unique<engine::InputSystem>(engine::InputAxes(engine::InputAxes::LoadProjectSettings()));
    engine::RegisterSceneFiles();
    engine_.scenes().LoadScene(0);
    if (!StepUntil(
            engine_, [] { return ActiveBuildIndex() == 2 && HomeScreen::instance; }, 1200)) {
        error_ = "the home screen never showed";
        return;
    }
    // The first title screen of the process waits for a tap.
    const std::string tap = "frame " + std::to_string(engine::Time::frameCount() + 2) + " tap 400 300\n";
    // The tap is set two frames ahead, so its frame has not passed when the source is added: at
    // frame 500 the script reads "frame 502 tap 400 300".
    input_->AddSource(std::make_unique<engine::InputScript>(engine::InputScript::Parse(tap)));
    StepUntil(
        engine_, [] { return HomeScreen::instance->current == static_cast<int>(HomeScreen::Screen::Front); },
        60);
    auto* front =
        dynamic_cast<FrontScreen*>(HomeScreen::instance->Get(static_cast<int>(HomeScreen::Screen::Front)));
    if (front == nullptr) {
        error_ = "no front screen";
        return;
    }
    // Set before Exit, so the flag is in place when the following steps bring up the run.
    if (options.lessonSeen) GameData::SetFlag(GameData::GameFlag::ViewedHowToPlay);
    front->Exit();
    if (!StepUntil(
            engine_, [] { return GameManager::instance && GameManager::instance->allowInput; }, 2000)) {
        error_ = "the run never started";
        return;
    }
    // A borrowed pointer: the skater owns the controller, so it must not be used once the scenes
    // are unloaded.
    controller_ = Skater::Instance ? Skater::Instance->movement.get() : nullptr;
    if (controller_ == nullptr)
        error_ = "no skater";
}

LevelStart::~LevelStart() {
    engine_.UnloadAllScenes();
    (void)Persist::WaitForPendingSaves();
    // The reverse of the order of creation, after the scenes that may still use these services are
    // gone.
    input_.reset();
    audio_.reset();
    phone_.reset();
    renderer_.reset();
}
