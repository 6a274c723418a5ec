#include "core/SkaterGlobal.h"

#include "core/GameManager.h"
#include "core/SdkKeySettings.h"
#include "engine/application/Application.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "replay/SkaterReplayManager.h"
#include "services/BriskoAttribution.h"
#include "services/BriskoCompassWrapper.h"
#include "services/GameCenter_GPGSManager.h"
#include "store/AdMediation.h"
#include "store/StoreManager.h"
#include "ui/Gamepad.h"
#include "world/WorldBuilder.h"

SkaterGlobal::SkaterGlobal() {
    RegisterMessage("MuteGame", &SkaterGlobal::MuteGame);
    RegisterMessage("UnmuteGame", &SkaterGlobal::UnmuteGame);
}

void SkaterGlobal::Create() {
    if (Global::instance != nullptr) return;
    engine::GameObject::Create("Global")->AddComponent<SkaterGlobal>();
}

std::string SkaterGlobal::ResourcePath(std::string_view suffix) {
    const auto root = engine::Resources::Load<engine::TextAsset>("ResourceRoot");
    std::string path = root ? root->text() : std::string();
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r' || path.back() == ' ')) path.pop_back();
    path += suffix;
    return path;
}

void SkaterGlobal::LoadSettings() {
    settings = engine::Resources::Load<GameSettingsData>(ResourcePath("/GameSettings"));
    if (!settings) settings = std::make_shared<GameSettingsData>();
}

void SkaterGlobal::RemoveNotificationForProduct(const std::string& productId) {
    // The notifications come with the message service.
    (void)productId;
}

void SkaterGlobal::Awake() {
    Global::Awake();
    auto& scenes = engine::SceneManager::Get();
    sceneLoadedHandler_ = scenes.sceneLoaded.Add([](engine::Scene& s, engine::LoadSceneMode) { OnSceneLoaded(s); });
    sceneUnloadedHandler_ = scenes.sceneUnloaded.Add([](engine::Scene& s) { OnSceneUnloaded(s); });
    engine::Application::SetTargetFrameRate(60);
    engine::Time::SetFixedDeltaTime(1.0f / 30.0f);
    LoadSettings();

    // Until the replay manager replaces it, the street takes the seed a restart kept.
    WorldBuilder::GetRNGSeed = [] { WorldBuilder::rngSeed = nextSeed; };
    if (settings->worldBuilderSeed > 0) WorldBuilder::rngSeed = settings->worldBuilderSeed;

    const auto keys = engine::Resources::Load<SdkKeySettings>(ResourcePath("/Settings/SdkKeys"));
    const SdkKeySettings noKeys;
    const SdkKeySettings& sdk = keys ? *keys : noKeys;
    BriskoAttribution::Setup(sdk.attributionDevKey, sdk.otherPlatformAppId, sdk.packageId);
    SkaterReplayManager::Create();
    GameCenter_GPGSManager::Create();
    AdMediation::applicationKey = sdk.adMediationAppKey;
    gameObject().AddComponent<AdMediation>();
    Gamepad::Create();
    StoreManager::Create();
    BriskoCompassWrapper::Setup();
}

void SkaterGlobal::OnDestroy() {
    auto& scenes = engine::SceneManager::Get();
    scenes.sceneLoaded.Remove(sceneLoadedHandler_);
    scenes.sceneUnloaded.Remove(sceneUnloadedHandler_);
    Global::OnDestroy();
}

void SkaterGlobal::OnSceneLoaded(engine::Scene& scene) {
    (void)scene;
    // The level's load switches the activity spinner off (with the application counters).
}

void SkaterGlobal::OnSceneUnloaded(engine::Scene& scene) {
    (void)scene;
}

void SkaterGlobal::MuteGame(const std::string&) { GameManager::MuteGame(); }

void SkaterGlobal::UnmuteGame(const std::string&) { GameManager::UnmuteGame(); }
