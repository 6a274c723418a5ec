#pragma once

#include "engine/core/Ref.h"
#include "ui/UIScreen.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Toggle;
}  // namespace engine

/// The home screen's Settings page (Home 3): the sound and music switches (on = muted), restore
/// purchases with its note, the ads-removed note, the version line, and the ways to the credits
/// and more-games pages. "Back" and BACK return to the front screen.
class SettingsScreen : public engine::Serializable<SettingsScreen, UIScreen> {
public:
    void VisitFields(engine::FieldVisitor& v) { UIScreen::VisitFields(v); }

    engine::Ref<engine::Toggle> sound;
    engine::Ref<engine::Toggle> music;
    engine::Ref<engine::Button> restorePurchases;
    engine::Ref<engine::GameObject> restorePurchasesNotification;
    engine::Ref<engine::Text> restorePurchasesNotificationText;
    engine::Ref<engine::GameObject> adsRemovedObj;

    /// Asks the store to restore; the button stays off until the store answers.
    void RestorePurchases();
    /// The store's answer to `RestorePurchases`.
    void OnRestored(bool success);
    /// Opens the front screen, then plays the back sound.
    void Back();

protected:
    void Awake() override;
    void Enabled() override;
    void Update() override;
};
