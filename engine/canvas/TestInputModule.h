#pragma once

#include <string>

#include "engine/canvas/PointerInputModule.h"
#include "engine/resources/Serializable.h"

namespace engine {

/// The canvas tests' input module (the game brings its own): touches, the mouse (when no touch
/// is down this frame), and navigation between selectables with one pair of named axes and the
/// submit / cancel buttons of the input settings. Moves repeat while an axis is held: at once,
/// after `repeatDelay`, then `inputActionsPerSecond` times a second.
class TestInputModule final : public Serializable<TestInputModule, PointerInputModule> {
public:
    ~TestInputModule() override;
    void VisitFields(FieldVisitor& v);

    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string submitButton = "Submit";
    std::string cancelButton = "Cancel";
    float inputActionsPerSecond = 10.0f;
    float repeatDelay = 0.5f;
    /// Always asks to be the active module.
    bool forceModuleActive = false;

    void UpdateModule() override;
    [[nodiscard]] bool IsModuleSupported() override;
    [[nodiscard]] bool ShouldActivateModule() override;
    void ActivateModule() override;
    void DeactivateModule() override;
    void Process() override;

private:
    [[nodiscard]] bool SendUpdateEventToSelectedObject();
    [[nodiscard]] bool SendMoveEventToSelectedObject();
    [[nodiscard]] bool SendSubmitEventToSelectedObject();
    [[nodiscard]] bool ProcessTouchEvents();
    void ProcessMouseEvent();
    void ProcessMouseButton(const ButtonState& button, bool hover);
    [[nodiscard]] glm::vec2 RawMoveVector() const;

    float prevActionTime_ = 0.0f;
    glm::vec2 lastMoveVector_{0.0f};
    int consecutiveMoveCount_ = 0;
    glm::vec2 lastMousePosition_{0.0f};
    glm::vec2 mousePosition_{0.0f};
};

} // namespace engine
