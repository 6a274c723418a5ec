#pragma once
// The interface's main input module: touches, mouse, and navigation by pads, remotes and keys.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/canvas/PointerInputModule.h"
#include "engine/input/KeyCode.h"
#include "engine/resources/Serializable.h"

/// Touches and the mouse as pointers, plus navigation between controls from two axis pairs
/// (the gamepad layer gives it a stick and a d-pad), each with an optional inverted vertical
/// axis and a per-device direction function, a dead zone and a snap to eight directions, and
/// four d-pad keys. It asks to be active only for navigation input, leaves no control selected
/// after a touch or mouse release, and can ignore the mouse while a gamepad is in use.
/// A name that is `std::nullopt` is "none"; an empty name is set but reads nothing.
class BriskoStandaloneInputModule : public engine::Serializable<BriskoStandaloneInputModule, engine::PointerInputModule> {
public:
    /// A device's own mapping of one axis pair's raw (x, y).
    using CustomDirectionLogic = std::function<glm::vec2(glm::vec2)>;
    enum class InputMode { Mouse = 0, Buttons = 1 };

    BriskoStandaloneInputModule();
    BriskoStandaloneInputModule(const BriskoStandaloneInputModule& other);
    ~BriskoStandaloneInputModule() override;
    void VisitFields(engine::FieldVisitor& v);

    /// The module constructed last.
    static inline BriskoStandaloneInputModule* current = nullptr;

    std::optional<std::string> horizontalAxis = "Horizontal";
    std::optional<std::string> horizontalAxis2;
    std::optional<std::string> verticalAxis = "Vertical";
    std::optional<std::string> verticalAxis2;
    bool verticalAxisInvert = false;
    bool verticalAxis2Invert = false;
    /// D-pad keys in the order up, down, left, right.
    std::optional<std::array<engine::KeyCode, 4>> navigationPad;
    CustomDirectionLogic axis1Logic;
    CustomDirectionLogic axis2Logic;
    std::optional<std::string> submitButton = "Submit";
    /// The key that submits when `submitButton` is none.
    engine::KeyCode submitButtonKC = engine::KeyCode::None;
    std::optional<std::string> cancelButton = "Cancel";
    /// Navigation repeat rate, moves per second.
    float inputActionsPerSecond = 10;
    /// Seconds before the first repeat in the same direction.
    float repeatDelay = 0.5f;
    /// Always ask to be the active module.
    bool forceModuleActive = false;
    /// Per-component dead zone of each axis pair.
    float DEADZONE = 0.25f;
    bool bMouseDisabled = false;

    [[nodiscard]] InputMode inputMode() const { return InputMode::Mouse; }

    void EnableMouse() { bMouseDisabled = false; }
    /// Stops mouse processing and lets go of everything the pointers were over.
    void DisableMouse();
    /// Exit events for every pointer (moved onto nothing), then all pointer data forgotten.
    void DeselectMouse();
    /// Sends select to the selected object, so a control selected by code shows its highlight.
    void HighlightSelected();
    /// The object last found under the mouse.
    [[nodiscard]] engine::GameObject* GetCurrentFocusedObject() const { return focused_.get(); }
    /// Processes the mouse unless it is disabled.
    void ProcessMouseEvent();
    /// On a desktop the module does nothing while the application has no focus.
    [[nodiscard]] bool ShouldIgnoreEventsOnNoFocus() const;
    [[nodiscard]] virtual bool ForceAutoSelect() { return false; }

    /// The raw move of both pairs after dead zone and snap, with the d-pad keys on top.
    [[nodiscard]] glm::vec2 GetRawMoveVector() const;

    void Process() override;
    [[nodiscard]] bool ShouldActivateModule() override;
    void DeactivateModule() override;
    void ActivateModule() override;
    void UpdateModule() override;
    [[nodiscard]] bool IsModuleSupported() override;

private:
    [[nodiscard]] bool SendUpdateEventToSelectedObject();
    [[nodiscard]] bool SendMoveEventToSelectedObject();
    [[nodiscard]] bool SendSubmitEventToSelectedObject();
    [[nodiscard]] bool ProcessTouchEvents();
    void ProcessMouseButton(const ButtonState& button, bool hover);
    [[nodiscard]] bool NoFocus() const;

    float prevActionTime_ = 0;
    glm::vec2 lastMoveVector_{0.0f};
    int consecutiveMoveCount_ = 0;
    glm::vec2 lastMousePosition_{0.0f};
    glm::vec2 mousePosition_{0.0f};
    engine::Ref<engine::GameObject> focused_;
};
