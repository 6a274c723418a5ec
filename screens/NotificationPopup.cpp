/*
 * Fills a dialog with a message's texts and up to three buttons, then routes the answer to the
 * message's callbacks. Button indices travel as results shifted by one, which keeps 0 for a
 * dismissal. The frame of closing is remembered, so that the BACK press that closed the dialog
 * still counts as the dialog's for the rest of that frame.
 */
#include "screens/NotificationPopup.h"

#include <string>

#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "screens/ScreenChildren.h"

void NotificationPopup::Awake() {
    PopupDialog::Awake();
    engine::Transform* self = &transform();
    headerText = ScreenChildren::TextAt(self, "Dialog/Header/HeaderText");
    bodyText = ScreenChildren::TextAt(self, "Dialog/Body/Text");
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* object = ScreenChildren::Object(self, "Dialog/Buttons/Button" + std::to_string(i));
        auto* button = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
        buttons[static_cast<std::size_t>(i)] = button;
        if (button != nullptr) button->onClick.AddListener([this, i] { DismissWithResult(i + 1); });
    }
}

void NotificationPopup::Show(const BriskoMessages::Popup& popup) {
    // Must come first: a dialog that starts inactive runs Awake, which finds the texts and
    // buttons, only when it becomes active.
    gameObject().SetActive(true);
    if (engine::Text* t = headerText.get()) t->SetText(popup.GetHead());
    if (engine::Text* t = bodyText.get()) t->SetText(popup.GetBody());
    const int labels = static_cast<int>(popup.buttonLabels.size());
    for (int i = 0; i < 3; ++i) {
        engine::Button* button = buttons[static_cast<std::size_t>(i)].get();
        if (button == nullptr) continue;
        button->gameObject().SetActive(i < labels);
        if (i < labels) ScreenChildren::SetText(&button->transform(), "Label", popup.GetButtonLabel(i));
    }
    // A default outside the visible buttons falls back to the first: with two labels, a default of
    // 2 selects button 0.
    const int chosen = popup.defaultBtn >= 0 && popup.defaultBtn < 3 && popup.defaultBtn < labels ? popup.defaultBtn : 0;
    firstSelected = buttons[static_cast<std::size_t>(chosen)].get();
    // The callbacks are copied, so `popup` need not live until the player answers.
    PopupDialog::Show([actions = popup.buttonActions, onAbort = popup.onAbort, onClose = popup.onClose](int result) {
        const auto index = static_cast<std::size_t>(result - 1);
        // Result 2 runs actions[1]. The test for a positive result covers 0, whose index wraps to
        // a huge value. A button without an action runs the abort action, and the close action
        // follows in either case.
        if (result > 0 && index < actions.size() && actions[index]) actions[index]();
        else if (onAbort) onAbort();
        if (onClose) onClose();
    });
}

void NotificationPopup::OnDisable() {
    closedFrame_ = engine::Time::frameCount();
    PopupDialog::OnDisable();
}

bool NotificationPopup::TakesBack() const {
    return gameObject().activeInHierarchy() || closedFrame_ == engine::Time::frameCount();
}
