#pragma once

#include <string_view>

namespace engine {
class SceneManager;
}

/// The scene a launch opens. A profile's very first launch (the data folder holds no save file
/// yet) plays the animatic, which goes on to the splash; every later launch opens the splash.
class BootScene {
public:
    static constexpr std::string_view SCENE_ANIMATIC = "Animatic";

    /// True while the data folder holds none of the profile's save files.
    [[nodiscard]] static bool IsFirstLaunch();
    /// Loads the animatic on a first launch, else scene 0 (the splash).
    static void LoadFirstScene(engine::SceneManager& scenes);
};
