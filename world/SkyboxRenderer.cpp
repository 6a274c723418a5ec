/*
 * Keeps one sky for the whole game in static state: a material, its cube map and the theme they
 * belong to. ApplySkybox starts a load if needed and installs the material, LoadFromResources
 * fills it when the cube map arrives, and Unload empties it again. The theme id and the loading
 * flag decide whether a call has anything to do, so they must change together with the texture.
 */
#include "world/SkyboxRenderer.h"

#include "core/GameManager.h"
#include "core/Global.h"
#include "engine/render/Cubemap.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "world/CubemapResource.h"
#include "world/ThemeInfo.h"
#include "world/ThemeInfoSet.h"

namespace {
constexpr int kFaceSize = 1024;
constexpr float kLowMemoryMegabytes = 768.0f;
} // namespace

bool SkyboxRenderer::LowMemory() {
    // The class's own hook goes before the game manager's. With neither set the size is 0, which
    // counts as unknown and keeps the full quality.
    const auto& memory = systemMemoryMegabytes ? systemMemoryMegabytes : GameManager::systemMemoryMegabytes;
    const float megabytes = memory ? memory() : 0.0f;
    return megabytes > 0.0f && megabytes <= kLowMemoryMegabytes;
}

void SkyboxRenderer::LoadFromResources(int theme, bool loadAsync, std::function<void()> callback) {
    if (theme < 0) {
        ThemeInfo::EnsureInit();
        theme = ThemeInfo::currentIndex;
    }
    if (theme == currentTheme) {
        if (callback)
            callback();
        return;
    }
    asyncLoadInProgress = true;
    if (!skyMaterial) {
        skyMaterial = std::make_shared<engine::Material>("Custom/Skybox");
        skyMaterial->SetName("NewSky");
    } else {
        // The material is reused, so the old theme's sky is taken off it while the new one loads.
        skyMaterial->SetTexture("_Tex", nullptr);
    }
    const ThemeInfoSet* set = ThemeInfoSet::instance();
    const bool known =
        set && theme < static_cast<int>(set->data.size()) && set->data[static_cast<size_t>(theme)];
    // A theme outside the set, or with an empty slot, uses its number as folder name: theme 7
    // reads from "SkyBox/7/".
    const std::string folder = known ? set->data[static_cast<size_t>(theme)]->name() : std::to_string(theme);
    const std::string path = Global::ResourceRoot() + "/SkyBox/" + folder + "/";
    CubemapResource::LoadFromResources(
        path, kFaceSize, LowMemory(), currentTex, loadAsync,
        [theme, callback = std::move(callback)](std::shared_ptr<engine::Cubemap> cube) {
            // State is updated before the callback runs, so the callback already sees the new sky
            // as loaded. The material is checked again because Reset may have dropped it during an
            // asynchronous load.
            currentTex = std::move(cube);
            currentTheme = theme;
            if (skyMaterial)
                skyMaterial->SetTexture("_Tex", currentTex);
            asyncLoadInProgress = false;
            if (callback)
                callback();
        });
}

void SkyboxRenderer::Unload(int exceptTheme) {
    if (exceptTheme < 0) {
        ThemeInfo::EnsureInit();
        exceptTheme = ThemeInfo::currentIndex;
    }
    if (currentTheme == exceptTheme)
        return;
    if (skyMaterial)
        skyMaterial->SetTexture("_Tex", nullptr);
    currentTex.reset();
    // Back to -1 so that a later load of the same theme is not taken for already done. The
    // material itself is kept for reuse.
    currentTheme = -1;
}

void SkyboxRenderer::ApplySkybox(int theme, bool loadAsync) {
    // A sky that is loaded or on its way is kept whatever `theme` says, so changing themes
    // requires Unload first.
    if (!currentTex && !asyncLoadInProgress)
        LoadFromResources(theme, loadAsync, {});
    // The load above creates the material before it returns, so an asynchronous load can install
    // it now and fill in the texture later.
    if (skyMaterial)
        engine::RenderSettings::skybox = skyMaterial;
}

void SkyboxRenderer::Reset() {
    skyMaterial.reset();
    currentTex.reset();
    currentTheme = -1;
    asyncLoadInProgress = false;
    systemMemoryMegabytes = {};
    engine::RenderSettings::skybox.reset();
}
