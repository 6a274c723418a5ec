#pragma once

#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "ui/UIScreen.h"

namespace engine {
class GameObject;
}

/// The popup a coin-spending screen opens when the player lacks coins: the shop offer (result 1)
/// sends him to the shop with a one-shot way back; the video offer (result 2) plays a rewarded
/// video that pays up to 100 coins. Children: "Popup" (the popup, shown while it is up),
/// "Popup/Dialog/Offers/Shop" and "Popup/Dialog/Offers/Ad" (buttons for results 1 and 2) and
/// "Popup/Dialog/Close" (result 0); BACK or Escape also close it with 0.
class InsufficientFundsDialog : public engine::Serializable<InsufficientFundsDialog, UIScreen> {
public:
    static constexpr int MAX_AD_COINS = 100;
    static inline InsufficientFundsDialog* instance = nullptr;

    engine::Ref<engine::GameObject> popup;
    engine::Ref<engine::GameObject> coinAdButtonRoot;

    /// Whether the popup is up.
    [[nodiscard]] bool activeSelf() const;
    /// Whether this frame's BACK belongs to the popup: it is up, or BACK closed it this frame
    /// (the screens under it then ignore that BACK, whichever updates first).
    [[nodiscard]] bool TakesBack() const;
    /// Shows the popup; `shopTransitionOverride` brings the player back from the shop.
    void Show(std::function<void()> shopTransitionOverride);
    /// Closes the popup with a result (1 shop, 2 video, anything else nothing); ignored while
    /// the popup is not up.
    void DismissWithResult(int result);
    void OnAdResult(const std::string& rewardName, int rewardAmount);
    void OnAdClosed();

    void VisitFields(engine::FieldVisitor& v) { UIScreen::VisitFields(v); }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    std::function<void()> pendingOverride_;
    int closedByBackFrame_ = -1;
};
