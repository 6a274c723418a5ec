#pragma once

#include <functional>
#include <memory>

namespace engine {
class Cubemap;
class Material;
} // namespace engine

/// The per-theme sky: a cube map from the theme's six faces ("<ResourceRoot>/SkyBox/<theme
/// asset name>/0.jpg" to "5.jpg") shown through one "Custom/Skybox" material. The cube map
/// stays across scenes until `Unload` drops it for another theme.
class SkyboxRenderer {
public:
    /// The sky material (made once, named "NewSky"), the loaded cube map and its theme id
    /// (-1: none), and whether a load is running.
    static inline std::shared_ptr<engine::Material> skyMaterial;
    static inline std::shared_ptr<engine::Cubemap> currentTex;
    static inline int currentTheme = -1;
    static inline bool asyncLoadInProgress = false;
    /// The device's system memory in MB (0: unknown); at most 768 loads the sky at half size in
    /// 16-bit colour. Unset: the game manager's memory hook.
    static inline std::function<float()> systemMemoryMegabytes;

    /// Loads the sky of `theme` (below 0: the current theme) into `currentTex`, then calls
    /// `callback`; a theme already loaded calls it at once.
    static void LoadFromResources(int theme, bool loadAsync, std::function<void()> callback);
    /// Drops the loaded sky unless it is `exceptTheme`'s (below 0: the current theme's).
    static void Unload(int exceptTheme);
    /// Starts loading `theme`'s sky when none is loaded or loading, and makes the sky material
    /// the scene's sky.
    static void ApplySkybox(int theme, bool loadAsync);
    /// Forgets all sky state (tests: a new process).
    static void Reset();

private:
    [[nodiscard]] static bool LowMemory();
};
