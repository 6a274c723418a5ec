#pragma once

#include <functional>

#include "engine/resources/Serializable.h"

#include "engine/core/Ref.h"

namespace engine {
class CanvasGroup;
class Selectable;
}

/// The base of every screen: a scene object that is shown by activating it (its enable hook
/// plays the show transition and runs `Enabled`, then hands keys and gamepads their first
/// button) and hidden by `Hide`.
class UIScreen : public engine::Serializable<UIScreen> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// The button keys and gamepads start from on this screen; unset: the first usable one in
    /// hierarchy order.
    engine::Ref<engine::Selectable> firstSelected;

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
    /// `firstSelected`, or the first active and interactable control below the screen; null
    /// when there is none.
    [[nodiscard]] engine::Selectable* FirstButton() const;

protected:
    /// Each time the screen is switched on, after its show transition started.
    virtual void Enabled() {}
    void OnEnable() final;
};
