#pragma once

#include "engine/core/Cloneable.h"

namespace platform {

class AdPlayer;
class PurchaseSheet;
class ToastView;

/// The platform's own screens drawn over the game: the store's purchase sheet, the ad player
/// and the toasts, on one overlay canvas above every canvas of the game, on an object that
/// survives scene loads. It gives the store, the ad SDK and the toasts their drawers. While the
/// sheet or an ad is up the game's window has no focus, as a phone's game does while the store
/// or an ad runs in front of it, so the game's own screens take no input meanwhile.
///
/// Scenario runs answer without input through the environment: ZORBI_STORE_SHEET ("buy" or
/// "cancel") and ZORBI_AD_PLAYER ("watch" or "close"). Without them the player answers.
class PlatformOverlay : public engine::Cloneable<PlatformOverlay> {
public:
    /// Sorting order of the overlay canvas: above the game's screens, fader and dialogs.
    static constexpr int SORTING_ORDER = 30000;

    /// Makes the overlay when a platform exists and none was made yet; returns it (null without
    /// a platform).
    static PlatformOverlay* Create();
    static inline PlatformOverlay* instance = nullptr;

    [[nodiscard]] PurchaseSheet& sheet() { return *sheet_; }
    [[nodiscard]] AdPlayer& player() { return *player_; }
    [[nodiscard]] ToastView& toasts() { return *toasts_; }

protected:
    void OnDestroy() override;

private:
    void Build();
    void Connect();
    /// A sheet or an ad came up (true) or went (false).
    void Modal(bool up);

    PurchaseSheet* sheet_ = nullptr;
    AdPlayer* player_ = nullptr;
    ToastView* toasts_ = nullptr;
    int modals_ = 0;
};

}  // namespace platform
