/*
 * Shows or hides the button along two routes, a check each time it is enabled and an event
 * subscribed to in Start, while Update polls the pending rewards about once a second.
 */
#include "services/CompassButton.h"

#include <string>

#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "services/BriskoCompass.h"

void CompassButton::Awake() {
    const engine::Transform* counter = gameObject().transform().Find("Counter");
    counterObject = counter != nullptr ? &counter->gameObject() : nullptr;
    counterText = counter != nullptr ? counter->gameObject().GetComponentInChildren<engine::Text>(true) : nullptr;
}

void CompassButton::Start() {
    // The handler holds a checked reference instead of the bare pointer, so a call that comes
    // after the component is gone does nothing.
    engine::Ref<CompassButton> self(this);
    handler_ = BriskoCompass::onShowHideCompassUI.Add([self](bool shown) {
        if (self) self->ShowHideCompassButton(shown);
    });
}

void CompassButton::OnEnable() { ShowHideCompassButton(BriskoCompass::isServiceAvailable()); }

void CompassButton::OnDestroy() {
    // Zero means that Start never subscribed, so there is nothing to remove.
    if (handler_ != 0) BriskoCompass::onShowHideCompassUI.Remove(handler_);
}

void CompassButton::ShowHideCompassButton(bool show) { gameObject().SetActive(show); }

void CompassButton::Update() {
    // Unscaled time keeps the refresh going while the game's time is slowed or stopped.
    timeTillCounterCheck -= engine::Time::unscaledDeltaTime();
    if (timeTillCounterCheck >= 0.0f) return;
    const int pending = BriskoCompass::GetPendingRewards();
    if (counterObject) {
        if (pending <= 0) {
            counterObject->SetActive(false);
        } else {
            // 7 shows as "7", while 99 and 120 both show as "99".
            if (counterText) counterText->SetText(pending >= 99 ? "99" : std::to_string(pending));
            counterObject->SetActive(true);
        }
    }
    timeTillCounterCheck = 1.0f;
}
