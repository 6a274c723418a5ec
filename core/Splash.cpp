/*
 * Runs the start-up work during the splash and then hands over to the next scene. `Start` loads
 * the game data, creates the global object and begins a background load that is held back from
 * activating. `Update` counts the time and releases the load through `LoadNextScene`. The object
 * outlives its own scene and destroys itself when another one has loaded.
 */
#include "core/Splash.h"

#include "core/GameManager.h"
#include "core/SkaterGlobal.h"
#include "world/SkyboxRenderer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

void Splash::Awake() {
    sound_ = gameObject().GetComponentInChildren<engine::AudioSource>(true);
    engine::DontDestroyOnLoad(&gameObject());
    sceneLoadedHandler_ = engine::SceneManager::Get().sceneLoaded.Add(
        [this](engine::Scene& scene, engine::LoadSceneMode) { OnSceneLoaded(scene); });
}

void Splash::Start() {
    // A missing splash sound leaves the splash silent.
    if (sound_) sound_->SetClip(engine::Resources::Load<engine::AudioClip>(Global::ResourceRoot() + "/SplashAudio"));
    GameManager::LoadGameData();
    SkaterGlobal::Create();
    if (sound_) sound_->Play();
    sceneLoad_ = engine::SceneManager::Get().LoadSceneAsync(nextScene);
    // `LoadNextScene` is public and may have run before the load existed; passing the flag lets
    // the scene activate in that case too.
    sceneLoad_->SetAllowSceneActivation(animComplete);
}

void Splash::Update() {
    if (animComplete) return;
    elapsed_ += engine::Time::unscaledDeltaTime();
    if (elapsed_ >= animationLength) LoadNextScene();
}

void Splash::LoadNextScene() {
    SkyboxRenderer::LoadFromResources(-1, false, {});
    animComplete = true;
    if (sceneLoad_) sceneLoad_->SetAllowSceneActivation(true);
}

void Splash::OnSceneLoaded(engine::Scene& scene) {
    if (scene.buildIndex() == 0) return;
    engine::SceneManager::Get().sceneLoaded.Remove(sceneLoadedHandler_);
    // Zero marks the handler as removed, so `OnDestroy` does not remove it twice.
    sceneLoadedHandler_ = 0;
    engine::Destroy(&gameObject());
}

void Splash::OnDestroy() {
    if (sceneLoadedHandler_ != 0) engine::SceneManager::Get().sceneLoaded.Remove(sceneLoadedHandler_);
}
