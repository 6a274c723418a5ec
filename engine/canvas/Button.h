#pragma once

#include "engine/canvas/Selectable.h"
#include "engine/canvas/UIEvent.h"

namespace engine {

/// A selectable that runs `onClick` when clicked or submitted while interactable.
class Button : public Serializable<Button, Selectable>, public IPointerClickHandler, public ISubmitHandler {
public:
    ~Button() override;
    void VisitFields(FieldVisitor& v) { Selectable::VisitFields(v); }

    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit(BaseEventData& data) override;
};

/// An on/off switch.
class Toggle final : public Serializable<Toggle, Selectable>, public IPointerClickHandler, public ISubmitHandler {
public:
    ~Toggle() override;
    void VisitFields(FieldVisitor& v);

    /// Shown while on (enabled / disabled with the state).
    Ref<Graphic> graphic;
    /// Called with the new state whenever it changes (not by `SetIsOnWithoutNotify`).
    UIEvent<bool> onValueChanged;

    [[nodiscard]] bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit(BaseEventData& data) override;

protected:
    void OnEnable() override;

private:
    void Set(bool on, bool notify);
    bool isOn_ = true;
};

} // namespace engine
