/*
 * Finds the replay screen's children once in Awake and hooks its buttons up, then listens for
 * feedback lines only while the screen is enabled. The End button and the gamepad's BACK and MENU
 * meet in OnEndClicked, which turns interaction off and ends the game. Feedback arrives through a
 * static callback on the replay manager, which Enabled fills and OnDisable empties.
 */
#include "screens/ReplayScreen.h"

#include "core/GameManager.h"
#include "engine/animation/Animator.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "replay/SkaterReplayManager.h"
#include "screens/ScreenChildren.h"
#include "ui/Gamepad.h"

void ReplayScreen::Awake() {
    engine::Transform* self = &transform();
    endButton = ScreenChildren::Object(self, "Buttons/End");
    (void)ScreenChildren::OnClick(self, "Buttons/End", [this] { OnEndClicked(); });
    screenshotButton = ScreenChildren::Object(self, "Screenshot");
    (void)ScreenChildren::OnClick(self, "Screenshot", [] {
        // The manager is looked up at each click, not captured in Awake, so a click with no
        // manager does nothing.
        if (GameManager::instance != nullptr) GameManager::instance->ScreenshotMode();
    });
    feedbackObject_ = ScreenChildren::Object(self, "Feedback");
    if (feedbackObject_) {
        feedbackTextAnimator = feedbackObject_->GetComponent<engine::Animator>();
        feedbackText = feedbackObject_->GetComponentInChildren<engine::Text>(true);
    }
}

void ReplayScreen::Enabled() {
    EnableInteraction(true);
    // The callback holds a plain `this`; OnDisable has to clear it so that no feedback reaches a
    // screen that is off.
    SkaterReplayManager::OnFeedback = [this](const std::string& text) { DisplayFeedbackText(text); };
}

void ReplayScreen::OnDisable() { SkaterReplayManager::OnFeedback = {}; }

void ReplayScreen::Update() {
    if (Gamepad::GetButtonDown(Gamepad::Button::BACK) || Gamepad::GetButtonDown(Gamepad::Button::MENU)) OnEndClicked();
}

void ReplayScreen::OnEndClicked() {
    EnableInteraction(false);
    GameManager::EndGame();
}

void ReplayScreen::DisplayFeedbackText(const std::string& text) {
    if (feedbackText) feedbackText->SetText(text);
    ScreenChildren::SetActive(feedbackObject_.get(), true);
    if (feedbackTextAnimator) feedbackTextAnimator->SetTrigger("Reset");
}

void ReplayScreen::EnableInteraction(bool on) {
    if (auto* group = gameObject().GetComponent<engine::CanvasGroup>()) group->interactable = on;
}
