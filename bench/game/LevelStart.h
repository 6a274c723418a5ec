#pragma once
// The game started headless on the real content, through the splash, the title, the home screen
// and the bridge, up to the first frame of a run: what the level benchmarks measure from.

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderDevice.h"
#include "platform/Platform.h"

#include <filesystem>
#include <memory>
#include <string>

class SkateController;

class LevelStart {
public:
    static constexpr double kFrame = 1.0 / 60.0;
    /// The seed of the session the benchmarks play (the street, the traffic and every random choice).
    static constexpr int kSeed = 10;

    /// Starts the game in a fresh data folder and plays up to the run; `error()` says what failed.
    /// How the run starts.
    struct Options {
        /// The profile has had the first run's lesson, so the run starts without it (the lesson
        /// holds the street still until the player does as it says).
        bool lessonSeen = false;
    };
    LevelStart() : LevelStart(Options{}) {}
    explicit LevelStart(Options options);
    /// Unloads the scenes, waits for the saves and, once the engine is gone, removes the data folder.
    ~LevelStart();
    LevelStart(const LevelStart&) = delete;
    LevelStart& operator=(const LevelStart&) = delete;

    [[nodiscard]] const std::string& error() const { return error_; }
    [[nodiscard]] SkateController* controller() const { return controller_; }
    engine::Engine& engine() { return engine_; }
    engine::InputSystem& input() { return *input_; }

private:
    /// Points the resources, folders and update check where a benchmark wants them; before the
    /// engine is made.
    static std::filesystem::path Configure();

    /// Removed last, after the engine has let go of it.
    struct DataDir {
        std::filesystem::path path;
        ~DataDir() { std::filesystem::remove_all(path); }
    } dataDir_{Configure()};
    engine::Engine engine_;
    std::unique_ptr<engine::RenderDevice> renderer_;
    std::unique_ptr<platform::Platform> phone_;
    std::unique_ptr<engine::AudioSystem> audio_;
    std::unique_ptr<engine::InputSystem> input_;
    SkateController* controller_ = nullptr;
    std::string error_;
};
