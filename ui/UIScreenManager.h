#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Serializable.h"
#include "ui/UIScreen.h"

/// The level's in-run screens: the screens below this object (shown or not), looked up by type.
class UIScreenManager : public engine::Serializable<UIScreenManager> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    /// The screen of type T among this object's descendants, inactive ones included; null when
    /// the level has none.
    template <class T>
    [[nodiscard]] T* Get() const {
        return gameObject().GetComponentInChildren<T>(true);
    }
    /// Switches the canvas of the in-run screens (this object) on or off.
    void Show(bool isShowing) { gameObject().SetActive(isShowing); }
};
