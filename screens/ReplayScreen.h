#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "ui/UIScreen.h"

namespace engine {
class Animator;
class GameObject;
class Text;
} // namespace engine

/// The screen of a replay playback: "Buttons/End" (or BACK / MENU) ends it, "Screenshot" toggles
/// photo mode, and "Feedback" shows the replay manager's feedback lines.
class ReplayScreen : public engine::Serializable<ReplayScreen, UIScreen> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    engine::Ref<engine::GameObject> endButton;
    engine::Ref<engine::GameObject> screenshotButton;
    engine::Ref<engine::Text> feedbackText;
    engine::Ref<engine::Animator> feedbackTextAnimator;

    /// Interaction off, then the run goes to game over.
    void OnEndClicked();
    /// Shows `text` as the feedback line and restarts its animation ("Reset").
    void DisplayFeedbackText(const std::string& text);

protected:
    void Awake() override;
    void Enabled() override;
    void OnDisable() override;
    void Update() override;

private:
    void EnableInteraction(bool on);
    engine::Ref<engine::GameObject> feedbackObject_;
};
