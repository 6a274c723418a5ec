#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "ui/UIScreen.h"

namespace engine {
class GameObject;
class Text;
class UIImage;
} // namespace engine

/// Offers the run's one paid revive after a crash: a key, or a rewarded video that grants the
/// key, while the run controller counts 5 seconds down. Results of `ResolveDialog`: 0 declined,
/// 1 pay a key, 2 watch a video; the buttons "Dialog/Options/Dismiss", "Dialog/Options/UseKey"
/// and "Dialog/Options/WatchAd" answer them.
class ReviveScreen : public engine::Serializable<ReviveScreen, UIScreen> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// The countdown ring (a filled image).
    engine::Ref<engine::UIImage> countdownFill;
    /// The key count display; this screen only colours it.
    engine::Ref<engine::Text> keyTallyTxt;
    engine::Ref<engine::Text> keyPriceTxt;
    engine::Ref<engine::GameObject> useKeyOffer;
    engine::Ref<engine::GameObject> watchAdOffer;
    int currentKeyPrice = 1;

    /// The ring's fill = seconds / 5; -1 shows an empty ring.
    void SetCountdownTime(float seconds);
    /// The ring's fill as last set.
    [[nodiscard]] float countdownFillAmount() const { return fill_; }

    /// True only when the run's revive count is below the maximum, the skater is off the start
    /// section, the travelled distance is above 0.75 times the best or above 2000 m, and a
    /// rewarded video is available or the player owns at least 1 key.
    [[nodiscard]] static bool IsReviveEligible();

    /// Opens the screen when it is off; prices the offer from the key balance and shows either
    /// the key or the video offer.
    void Show();
    void ResolveDialog(int result);
    /// Revives, spends the key and saves.
    void ReviveTransaction();
    void OnAdShowResult(const std::string& rewardName, int rewardAmount);
    void OnAdClosed();

protected:
    void Awake() override;
    void Enabled() override;

private:
    void EnableInteraction(bool on);
    float fill_ = 0;
};
