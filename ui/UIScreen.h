#pragma once

#include <functional>

#include "engine/resources/Serializable.h"

namespace engine {
class CanvasGroup;
}

/// The base of every screen: a scene object that is shown by activating it (its enable hook
/// plays the show transition and runs `Enabled`) and hidden by `Hide`.
class UIScreen : public engine::Serializable<UIScreen> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    /// Activates or deactivates the screen's object at once.
    virtual void TransitionImmediate(bool isShown);
    /// Shows or hides, then calls `callback` (may be empty) once done. The base switches the
    /// object and calls back at once.
    virtual void Transition(bool isShown, std::function<void()> callback);
    /// Lets the screen's controls take input or not (its canvas group's interactable switch).
    virtual void EnableInteraction(bool on);

    /// Runs the hide transition; the screen's object goes off when it ends, then `onHidden` runs.
    void Hide(std::function<void()> onHidden = {});
    /// Switches the screen's object on (its show transition and `Enabled` run).
    void Show();
    /// Whether the screen's object is active in the hierarchy.
    [[nodiscard]] bool isShowing() const;
    /// The canvas group on the screen's object, or null.
    [[nodiscard]] engine::CanvasGroup* canvasGroup() const;

protected:
    /// Each time the screen is switched on, after its show transition started.
    virtual void Enabled() {}
    void OnEnable() final;
};
