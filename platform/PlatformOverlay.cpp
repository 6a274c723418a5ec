/*
 * Puts the purchase sheet, the ad player and the toasts on one canvas and hooks them up to the
 * platform. Create makes the object, Build adds the three views and their scripted answers, and
 * Connect installs the hooks through which the store, the ads and the toasts reach them. The hooks
 * look up the static instance when they run instead of holding a pointer, so they cope with an
 * overlay that is gone. Modal counts what is open and passes focus changes to the engine.
 */
#include "platform/PlatformOverlay.h"

#include <cstdlib>
#include <string>

#include "engine/canvas/BaseRaycaster.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/MessageQueue.h"
#include "platform/AdPlayer.h"
#include "platform/OverlayKit.h"
#include "platform/Platform.h"
#include "platform/PurchaseSheet.h"
#include "platform/ToastView.h"

namespace platform {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

PlatformOverlay* PlatformOverlay::Create() {
    if (instance != nullptr) return instance;
    if (!Platform::Exists()) return nullptr;
    engine::GameObject* go = engine::GameObject::Create("PlatformOverlay");
    engine::DontDestroyOnLoad(go);
    instance = go->AddComponent<PlatformOverlay>();
    instance->Build();
    instance->Connect();
    return instance;
}

void PlatformOverlay::Build() {
    engine::GameObject& go = gameObject();
    go.AddComponent<engine::RectTransform>();
    auto* canvas = go.AddComponent<engine::Canvas>();
    canvas->sortingOrder = SORTING_ORDER;
    auto* scaler = go.AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280.0f, 720.0f};
    scaler->matchWidthOrHeight = 0.5f;
    // Pointers that land on the sheet or the player stop there instead of reaching the game.
    go.AddComponent<engine::GraphicRaycaster>();

    toasts_ = OverlayKit::Rect("Toasts", go, {0, 0}, {1, 1}, {0, 0}, {0, 0})->AddComponent<ToastView>();
    toasts_->Build();
    player_ = OverlayKit::Rect("Ads", go, {0, 0}, {1, 1}, {0, 0}, {0, 0})->AddComponent<AdPlayer>();
    player_->Build();
    sheet_ = OverlayKit::Rect("Store", go, {0, 0}, {1, 1}, {0, 0}, {0, 0})->AddComponent<PurchaseSheet>();
    sheet_->Build();

    const std::string sheetAnswer = Environment("ZORBI_STORE_SHEET");
    // The text has to match exactly: "Buy" or an unset variable leaves autoAnswer at its default.
    if (sheetAnswer == "buy") sheet_->autoAnswer = PurchaseSheet::AutoAnswer::Buy;
    if (sheetAnswer == "cancel") sheet_->autoAnswer = PurchaseSheet::AutoAnswer::Cancel;
    const std::string adAnswer = Environment("ZORBI_AD_PLAYER");
    if (adAnswer == "watch") player_->autoAnswer = AdPlayer::AutoAnswer::Watch;
    if (adAnswer == "close") player_->autoAnswer = AdPlayer::AutoAnswer::Close;
    sheet_->onShown = [this](bool up) { Modal(up); };
    player_->onShown = [this](bool up) { Modal(up); };
}

void PlatformOverlay::Connect() {
    Platform& phone = Platform::Current();
    // The store asks on its own thread; the sheet is drawn and answered on the main thread.
    phone.store().SetBuyDialog([](const BillingService::BuyRequest& request, std::function<void(bool)> answer) {
        // This runs after the hook has returned, so the request is copied. If the overlay is gone
        // by then, false settles the request instead of leaving it unanswered.
        engine::RunOnMainThread([request, answer = std::move(answer)] {
            if (instance != nullptr) instance->sheet().Show(request, answer);
            else answer(false);
        });
    });
    // Unlike the other two hooks, this one queues nothing: the ad starts within the call, on the
    // caller's thread.
    phone.ads().SetShowHook([](std::shared_ptr<AdSdk::Placeholder> ad) {
        if (instance != nullptr) instance->player().Play(std::move(ad));
        else ad->Close();
    });
    phone.toasts().SetHook([](const Toasts::Toast& toast) {
        engine::RunOnMainThread([toast] {
            if (instance != nullptr) instance->toasts().Add(toast);
        });
    });
}

void PlatformOverlay::Modal(bool up) {
    const int before = modals_;
    // Focus changes only at the edges of the count: a sheet opened over an ad takes it through 0,
    // 1, 2, 1, 0, which sends false at the first step and true at the last. Without the max, an
    // extra closing call would leave -1, and the next opening would look like a return to 0.
    modals_ = std::max(0, modals_ + (up ? 1 : -1));
    if ((before == 0) == (modals_ == 0) || !engine::Engine::Exists()) return;
    engine::Engine::Current().SendApplicationFocus(modals_ == 0);
}

void PlatformOverlay::OnDestroy() {
    if (instance != this) return;
    // Cleared before the calls below, so an ad raised while they run finds no overlay and is
    // closed. It also lets Create build a new overlay later.
    instance = nullptr;
    if (sheet_ != nullptr) sheet_->Answer(false);
    if (player_ != nullptr) player_->Close();
    if (!Platform::Exists()) return;
    Platform& phone = Platform::Current();
    // The platform may live on after the overlay, so its hooks are emptied here.
    phone.store().SetBuyDialog({});
    phone.ads().SetShowHook({});
    phone.toasts().SetHook({});
}

}  // namespace platform
