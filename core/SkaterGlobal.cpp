/*
 * Starts the game's process-wide services and keeps the hooks that act later. `Create` adds the
 * component, and its `Awake` connects the platform and language, loads the settings, hands the SDK
 * keys to the services and has `CodedNotifications` build the cards. From then on work arrives by
 * callback: scene events switch the activity indicator, taps on cards open pages or screens, and
 * the update check may add one more card. The seed methods share the static `seedOverride` and
 * `settings`. `OnDestroy` takes the scene handlers off again.
 */
#include "core/SkaterGlobal.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/SessionReport.h"
#include "core/SdkKeySettings.h"
#include "core/SplashScreen.h"
#include "engine/application/Application.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "online/BriskoMessages.h"
#include "online/CloudConfig.h"
#include "online/CloudConfigSettings.h"
#include "online/DeepLinks.h"
#include "online/OnlineEnvironment.h"
#include "online/Translation.h"
#include "replay/SkaterReplayManager.h"
#include "screens/SocialScreen.h"
#include "services/Facebook.h"
#include "store/android/Toast.h"
#include "platform/PlatformOverlay.h"
#include "services/Analytics.h"
#include "services/BriskoAttribution.h"
#include "services/BriskoCompassWrapper.h"
#include "services/GameCenter_GPGSManager.h"
#include "store/AdMediation.h"
#include "store/PurchasePacks.h"
#include "store/StoreManager.h"
#include "store/XPromo.h"
#include "shop/PackScreen.h"
#include "ui/Gamepad.h"
#include "world/Seasons.h"
#include "world/SeededRandom.h"
#include "world/SkaterThemeInfo.h"
#include "world/WorldBuilder.h"

void SkaterGlobal::Create() {
    if (Global::instance != nullptr) return;
    engine::GameObject::Create("Global")->AddComponent<SkaterGlobal>();
}

void SkaterGlobal::LoadSettings() {
    settings = engine::Resources::Load<GameSettingsData>(ResourceRoot() + "/GameSettings");
    // `Awake` reads fields through `settings` without a null check, so a default object has to
    // stand in for a missing asset.
    if (!settings) settings = std::make_shared<GameSettingsData>();
}

void SkaterGlobal::RemoveNotificationForProduct(const std::string& productId) {
    BriskoMessages::RemoveNotification(productId);
}

std::string SkaterGlobal::StorePage(const std::string& package) {
    return "https://play.google.com/store/apps/details?id=" + package;
}

// Reads the seasons and the pack list as they stand, so `Awake` calls it after `Seasons::Init` and
// both `PurchasePacks` loads. A pack loaded later gets no card from here.
void SkaterGlobal::CodedNotifications(const std::string& storePackage) {
    auto xPromo = std::make_shared<BriskoMessages::Notification>();
    xPromo->id = "PLAY_PELLMO";
    xPromo->title = "Pellmo";
    xPromo->sub = Translation::Format("common.tryourothergame", {"Pellmo"});
    xPromo->icon.url = "res:Common/NotificationIcons/pellmo_xpromo";
    xPromo->onTap = [] {
        Analytics::xPromoResponded(true, "Pellmo");
        // `openUrl` is an optional hook: without it the tap is still reported, but no page opens.
        if (BriskoMessages::openUrl) BriskoMessages::openUrl(StorePage("com.zorbi.pellmo"));
    };
    BriskoMessages::AddNotification(xPromo);

    // Only the gifts card shows while both Christmas seasons run.
    SeasonsBase::Update();
    const SeasonsBase::Season* christmas = SeasonsBase::Get("Christmas");
    const SeasonsBase::Season* gifts = SeasonsBase::Get("ChristmasGifts");
    // Both pointers are tested, so the Christmas card stays when either season is not found.
    if (christmas && christmas->active && gifts && gifts->active)
        BriskoMessages::RemoveNotification(std::string(Seasons::CHRISTMAS_NOTIFICATION_ID));

    // One card per purchase pack; a tap opens the pack's screen, and buying the pack removes it.
    for (const PurchasePacks::PackPtr& pack : PurchasePacks::GetAllPacks()) {
        auto card = std::make_shared<BriskoMessages::Notification>();
        // The product id doubles as the card's id, which lets `RemoveNotificationForProduct` find
        // the card from the purchase alone.
        card->id = pack->productID;
        card->title = pack->title;
        card->sub = "t9n:notification.expand";
        card->icon.url = "res:Common/NotificationIcons/Special_board";
        card->icon.sdf = true;
        card->icon.color = {64.0f / 255.0f, 64.0f / 255.0f, 64.0f / 255.0f, 1.0f};
        // Holds the id and not the pack, and looks it up when tapped, so a pack that is gone by
        // then opens nothing.
        card->onTap = [id = pack->productID] {
            if (auto found = PurchasePacks::GetPackFromPackProductID(id)) PackScreen::LoadAndShow(found);
        };
        BriskoMessages::AddNotification(card);
    }

    // The answer can come after this method has returned, so the lambda keeps its own copy of
    // `storePackage`; a captured reference could outlive the caller's string.
    CloudConfig::CheckUpdateRequired([storePackage](bool shouldUpdate) {
        if (!shouldUpdate) return;
        auto update = std::make_shared<BriskoMessages::Notification>();
        update->id = "UPDATE_REQUIRED";
        update->title = Translation::Get("updatenag.title");
        update->sub = Translation::Get("updatenag.desc");
        update->icon.url = "res:Common/NotificationIcons/skater_logo";
        update->persist = true;
        update->onTap = [storePackage] {
            if (BriskoMessages::openUrl && !storePackage.empty()) BriskoMessages::openUrl(StorePage(storePackage));
        };
        BriskoMessages::AddNotification(update);
    });
}

// A seed below 0 still seeds the engine's generator and the unseeded choices, but `FixedWorldSeed`
// does not take it as an override.
void SkaterGlobal::FixSessionSeed(int32_t seed) {
    seedOverride = seed;
    engine::Random::InitState(static_cast<uint32_t>(seed));
    SeededRandom::FixUnseeded(seed);
}

int32_t SkaterGlobal::FixedWorldSeed() {
    // Zero is a seed in the override but means none in the settings: an override of 0 returns 0,
    // while a `worldBuilderSeed` of 0 returns -1. With an override of 7 and a setting of 12 the
    // result is 7.
    if (seedOverride >= 0) return seedOverride;
    return settings && settings->worldBuilderSeed > 0 ? settings->worldBuilderSeed : -1;
}

void SkaterGlobal::Awake() {
    Global::Awake();
    // The phone's folders, language, device and country, then the language chosen once.
    OnlineEnvironment::ConnectToPlatform();
    Translation::Start();
    services.resumeDeepLinks = DeepLinks::ResumeApplication;
    // The title screen registers the link commands once (unless a test set its own); a link of
    // ours that cannot be opened gets a word on screen and changes nothing.
    if (!SplashScreen::registerDeeplinkHandlers) {
        // This only stores the function; `SplashScreen::Enabled` calls it once it has set the link
        // protocol.
        SplashScreen::registerDeeplinkHandlers = [] {
            SocialScreen::RegisterDeeplinkHandlers();
            Facebook::RegisterDeeplinkHandlers();
        };
    }
    if (!DeepLinks::onRejected) DeepLinks::onRejected = [](const std::string&) {
        // The report gets a fixed word and not the link's text, so a check can count rejected
        // links but not read them.
        SessionReport::Append("share", "rejectedLinks", "link");
        android::widget::Toast::showText(Translation::Get("deeplink.cannotopen"), android::widget::Toast::LENGTH_LONG);
    };
    GameData::services.removeNotificationForProduct = RemoveNotificationForProduct;
    auto& scenes = engine::SceneManager::Get();
    // The lambdas capture nothing because the handlers are static; the returned ids are kept so
    // that `OnDestroy` can remove them.
    sceneLoadedHandler_ = scenes.sceneLoaded.Add([](engine::Scene& s, engine::LoadSceneMode) { OnSceneLoaded(s); });
    sceneUnloadedHandler_ = scenes.sceneUnloaded.Add([](engine::Scene& s) { OnSceneUnloaded(s); });
    engine::Application::SetTargetFrameRate(60);
    // Physics steps 30 times a second, so at 60 frames a second about every other frame has a
    // step.
    engine::Time::SetFixedDeltaTime(1.0f / 30.0f);
    LoadSettings();
    worldAtlas = settings->worldMaterial;
    // The configuration's address is a setting; tests that chose their own keep it.
    if (CloudConfig::mainUri == CloudConfig::DEFAULT_MAIN_URI) {
        const auto online = engine::Resources::Load<CloudConfigSettings>(ResourceRoot() + "/Settings/CloudConfig");
        // Without the asset the default address stays in use.
        if (online) CloudConfig::mainUri = online->configUri;
    }

    // Until the replay manager replaces it, the street takes the seed a restart kept.
    WorldBuilder::GetRNGSeed = [] { WorldBuilder::rngSeed = nextSeed; };
    if (settings->worldBuilderSeed > 0) WorldBuilder::rngSeed = settings->worldBuilderSeed;

    const auto keys = engine::Resources::Load<SdkKeySettings>(ResourceRoot() + "/Settings/SdkKeys");
    // Stands in for a missing asset, so the services below are set up with empty keys. It is a
    // named local because `sdk` may refer to it until the method ends.
    const SdkKeySettings noKeys;
    const SdkKeySettings& sdk = keys ? *keys : noKeys;
    // Reports reach analytics from the first purchase and ad on; the store's sheet, the ad
    // player and the toasts are drawn over the game.
    Analytics::Connect();
    platform::PlatformOverlay::Create();
    BriskoMessages::setCrossPromotion = XPromo::OnMessageAction;
    BriskoAttribution::Setup(sdk.attributionDevKey, sdk.otherPlatformAppId, sdk.packageId);
    SkaterReplayManager::Create();
    GameCenter_GPGSManager::Create();
    // Set before the component is added, so the key is in place by the time the component wakes.
    AdMediation::applicationKey = sdk.adMediationAppKey;
    gameObject().AddComponent<AdMediation>();
    Gamepad::Create();
    Seasons::Init();
    SeasonsBase::Update();
    PurchasePacks::LoadAllFromCache();
    PurchasePacks::LoadAllFromResources();
    CodedNotifications(sdk.packageId);
    // Without a package the address keeps its earlier value, as `StorePage` would build a link
    // with an empty id.
    if (!sdk.packageId.empty()) SocialScreen::storePageAddress = StorePage(sdk.packageId);
    StoreManager::Create();
    BriskoCompassWrapper::Setup();
    SkaterThemeInfo::SetupCallbacks();
}

void SkaterGlobal::OnDestroy() {
    auto& scenes = engine::SceneManager::Get();
    // Handlers left behind would go on running after the component is gone, and a later `Create`
    // would add a second pair.
    scenes.sceneLoaded.Remove(sceneLoadedHandler_);
    scenes.sceneUnloaded.Remove(sceneUnloadedHandler_);
    Global::OnDestroy();
}

// Works as a pair with `OnSceneUnloaded`: unloading build index 3 turns the indicator on and
// loading index 1 turns it off. Other scenes leave it unchanged.
void SkaterGlobal::OnSceneLoaded(engine::Scene& scene) {
    if (scene.buildIndex() == 1) DisableActivityIndicator();
}

void SkaterGlobal::OnSceneUnloaded(engine::Scene& scene) {
    if (scene.buildIndex() == 3) EnableActivityIndicator();
}

void SkaterGlobal::MuteGame(const std::string&) { GameManager::MuteGame(); }

void SkaterGlobal::UnmuteGame(const std::string&) { GameManager::UnmuteGame(); }
