#pragma once

#include <functional>

#include "engine/resources/Serializable.h"

/// The base of every screen: a scene object that is shown by activating it and hidden by
/// `Hide`. Screens implement `Enabled`, called each time the screen's object is switched on.
class UIScreen : public engine::Serializable<UIScreen> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    /// Runs the hide transition and switches the screen's object off when it ends. There is no
    /// transition yet, so the object goes off at once and then `onHidden` runs (may be empty).
    void Hide(std::function<void()> onHidden = {});
    /// Switches the screen's object on (its `Enabled` hook runs).
    void Show();
    /// Whether the screen's object is active in the hierarchy.
    [[nodiscard]] bool isShowing() const;

protected:
    /// Each time the screen is switched on.
    virtual void Enabled() {}
    void OnEnable() final { Enabled(); }
};
