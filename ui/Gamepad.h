#pragma once

#include "engine/resources/Serializable.h"

/// Buttons of gamepads and remotes, on the "Global" object.
class Gamepad : public engine::Serializable<Gamepad> {
public:
    /// The buttons the game asks for by number.
    enum class Button { BACK = 5, MENU = 7 };

    void VisitFields(engine::FieldVisitor&) {}

    static inline Gamepad* instance = nullptr;

    /// Adds the gamepad component to the "Global" object and stores it as the instance.
    static void Create();
    /// False without a gamepad instance or when the button is unbound; otherwise whether the
    /// current device's key for it went down this frame. No device is bound yet.
    [[nodiscard]] static bool GetButtonDown(Button button);

protected:
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
