#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/canvas/BaseInputModule.h"
#include "engine/input/Touch.h"

namespace engine {

/// The base of modules that track pointers: one `PointerEventData` per pointer id, kept from
/// the pointer's first frame until it is removed, and the steps every pointer module shares
/// (hover, drag, the press and release sequences, clearing the selection).
class PointerInputModule : public BaseInputModule {
public:
    ~PointerInputModule() override;
    static constexpr int kMouseLeftId = -1;
    static constexpr int kMouseRightId = -2;
    static constexpr int kMouseMiddleId = -3;
    static constexpr int kFakeTouchesId = -4;

    PointerInputModule() = default;
    PointerInputModule(const PointerInputModule& other) : BaseInputModule(other) {}

    /// True when the pointer's last raycast hit an object (any pointer for a negative id of
    /// none tracked).
    [[nodiscard]] bool IsPointerOverGameObject(int pointerId) const override;
    /// One line per tracked pointer: its id and its data.
    [[nodiscard]] std::string ToString() const;

    /// A mouse button's data and how it changed this frame.
    struct ButtonState {
        PointerEventData* data = nullptr;
        PointerEventData::FramePressState state = PointerEventData::FramePressState::NotChanged;
        [[nodiscard]] bool PressedThisFrame() const;
        [[nodiscard]] bool ReleasedThisFrame() const;
    };
    struct MouseState {
        ButtonState left, right, middle;
        [[nodiscard]] bool AnyPressesThisFrame() const;
        [[nodiscard]] bool AnyReleasesThisFrame() const;
    };

protected:
    /// The data of `id`, made when absent and `create`; returns true when it was just made.
    bool GetPointerData(int id, PointerEventData*& data, bool create);
    void RemovePointerData(const PointerEventData& data);
    [[nodiscard]] PointerEventData* GetLastPointerEventData(int id) const;

    /// This frame's data for a touch, raycast at its position; `pressed` for a new pointer or a
    /// touch that began, `released` for one that ended or was cancelled.
    PointerEventData* GetTouchPointerEventData(const Touch& touch, bool& pressed, bool& released);
    /// This frame's data for the three mouse buttons (ids -1, -2, -3; one raycast shared).
    [[nodiscard]] MouseState GetMousePointerEventData(int mouseId = 0);
    [[nodiscard]] static PointerEventData::FramePressState StateForMouseButton(int button);

    /// True once the pointer moved the threshold from its press (or at once without threshold).
    [[nodiscard]] static bool ShouldStartDrag(glm::vec2 press, glm::vec2 current, float threshold, bool useThreshold);
    /// Hover: exit and enter onto the object under the pointer.
    virtual void ProcessMove(PointerEventData& data);
    /// Begin-drag once past the threshold (cancelling the press and so the click), then drag.
    virtual void ProcessDrag(PointerEventData& data);

    /// The press and release sequence of a touch (`touchForm`: enter / exit on press and exit
    /// after release) or of a mouse button (hover is left to `ProcessMove`; after a release
    /// outside the entered object it enters the object under the pointer again).
    void ProcessPress(PointerEventData& data, bool pressed, bool released, bool touchForm);
    /// Deselects the current selection when a press lands on something that would not select.
    void DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& data);
    /// Exit events for every pointer, all pointer data forgotten, nothing selected.
    void ClearSelection();

    std::map<int, std::unique_ptr<PointerEventData>> m_PointerData;
};

} // namespace engine
