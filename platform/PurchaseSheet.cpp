/*
 * Shows a buy sheet made of overlay panels and turns a click, a key or a timer into one yes-or-no
 * answer. The widgets are built on first use, then hidden and reused. The stored callback doubles
 * as the state: while it is set the sheet is up and each frame reads input. Closing empties it,
 * hides the sheet, tells the shown hook and only then passes the answer on.
 */
#include "platform/PurchaseSheet.h"

#include "engine/canvas/Text.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "platform/OverlayKit.h"

namespace platform {

namespace {

const engine::Color kDim{0, 0, 0, 0.6f};
const engine::Color kSheet{0.97f, 0.97f, 0.96f, 1};
const engine::Color kInk{0.13f, 0.13f, 0.15f, 1};
const engine::Color kMuted{0.42f, 0.43f, 0.47f, 1};
const engine::Color kBuy{0.0f, 0.53f, 0.34f, 1};
const engine::Color kBuyHighlighted{0.05f, 0.68f, 0.44f, 1};
const engine::Color kCancel{0.83f, 0.84f, 0.86f, 1};
const engine::Color kCancelHighlighted{0.64f, 0.66f, 0.7f, 1};
const engine::Color kWhite{1, 1, 1, 1};

}  // namespace

void PurchaseSheet::Build() {
    using glm::vec2;
    root_ = OverlayKit::Rect("Sheet", gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    OverlayKit::Panel("Dim", *root_, {0, 0}, {1, 1}, {0, 0}, {0, 0}, kDim);
    engine::GameObject& card = OverlayKit::Panel("Card", *root_, {0.5f, 0}, {0.5f, 0}, {0, 190}, {760, 340}, kSheet)
                                   ->gameObject();
    OverlayKit::Panel("Accent", card, {0, 1}, {1, 1}, {0, -4}, {0, 8}, kBuy);
    OverlayKit::Label("Store", card, {0, 1}, {1, 1}, {0, -40}, {-60, 36}, 22, kMuted, "Zorbi Store");
    title_ = OverlayKit::Label("Title", card, {0, 1}, {1, 1}, {0, -105}, {-60, 60}, 40, kInk, "");
    price_ = OverlayKit::Label("Price", card, {0, 1}, {1, 1}, {0, -165}, {-60, 50}, 34, kBuy, "");
    OverlayKit::Label("Note", card, {0, 1}, {1, 1}, {0, -205}, {-60, 30}, 18, kMuted,
                      "Charged to this desktop's test account");
    cancelImage_ = OverlayKit::Panel("Cancel", card, {0.5f, 0}, {0.5f, 0}, {-175, 60}, {320, 76}, kCancel);
    cancel_ = &cancelImage_->gameObject();
    OverlayKit::Label("Label", *cancel_, {0, 0}, {1, 1}, {0, 0}, {0, 0}, 30, kInk, "Cancel");
    buyImage_ = OverlayKit::Panel("Buy", card, {0.5f, 0}, {0.5f, 0}, {175, 60}, {320, 76}, kBuy);
    buy_ = &buyImage_->gameObject();
    OverlayKit::Label("Label", *buy_, {0, 0}, {1, 1}, {0, 0}, {0, 0}, 30, kWhite, "Buy");
    root_->SetActive(false);
}

void PurchaseSheet::Show(const BillingService::BuyRequest& request, std::function<void(bool)> answer) {
    if (root_ == nullptr) Build();
    // Refuses the request already on screen so its caller still hears back; with no sheet up this
    // does nothing. It has to precede storing the new callback, or the new request would be the
    // one cancelled.
    Answer(false);
    answer_ = std::move(answer);
    title_->SetText(request.title.empty() ? request.productId : request.title);
    price_->SetText(request.price);
    shownFor_ = 0;
    Highlight(true);
    root_->SetActive(true);
    if (onShown) onShown(true);
}

void PurchaseSheet::Answer(bool buy) {
    if (!answer_) return;
    // Emptied before anything is called, so the callback may show another sheet without that one
    // being cancelled or this one answered twice.
    auto answer = std::move(answer_);
    answer_ = nullptr;
    if (root_ != nullptr) root_->SetActive(false);
    if (onShown) onShown(false);
    answer(buy);
}

void PurchaseSheet::Highlight(bool buy) {
    buyHighlighted_ = buy;
    buyImage_->SetColor(buy ? kBuyHighlighted : kBuy);
    cancelImage_->SetColor(buy ? kCancel : kCancelHighlighted);
    buy_->transform().SetLocalScale(glm::vec3(buy ? 1.06f : 1.0f));
    cancel_->transform().SetLocalScale(glm::vec3(buy ? 1.0f : 1.06f));
}

void PurchaseSheet::Update() {
    if (!answer_) return;
    shownFor_ += engine::Time::unscaledDeltaTime();
    if (autoAnswer != AutoAnswer::None) {
        if (shownFor_ >= AUTO_ANSWER_SECONDS) Answer(autoAnswer == AutoAnswer::Buy);
        return;
    }
    if (shownFor_ < INPUT_DELAY_SECONDS) return;
    // Each answer returns at once, so a sheet opened from inside the callback does not also
    // receive this frame's press.
    if (OverlayKit::Clicked(*buy_)) return Answer(true);
    if (OverlayKit::Clicked(*cancel_)) return Answer(false);
    if (OverlayKit::Pressed("Cancel")) return Answer(false);
    if (OverlayKit::Pressed("Submit")) return Answer(buyHighlighted_);
    if (engine::Input::HasAxis("Horizontal")) {
        const float x = engine::Input::GetAxisRaw("Horizontal");
        // The highlight changes only past half deflection and only when it would move: a stick
        // held at 0.8 selects Buy once, and 0.3 changes nothing.
        if (x > 0.5f && !buyHighlighted_) Highlight(true);
        if (x < -0.5f && buyHighlighted_) Highlight(false);
    }
}

}  // namespace platform
