#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

class BaseInputModule;
class BaseRaycaster;
class Camera;
class EventSystem;

/// What a raycast found under a pointer: the object, who found it and how it sorts.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<BaseRaycaster> module;
    /// World distance from the eye (0 for overlays).
    float distance = 0.0f;
    /// Order within the raycaster's results (0 = top-most).
    int index = 0;
    /// Draw order within its canvas: higher is drawn later, on top.
    int depth = 0;
    int sortingOrder = 0;
    glm::vec2 screenPosition{0.0f};

    [[nodiscard]] bool isValid() const { return module.get() && gameObject.get(); }
    void Clear() { *this = {}; }
};

/// Data every event carries: the event system, and the "used" flag a handler sets to tell the
/// module it dealt with the event.
class BaseEventData {
public:
    explicit BaseEventData(EventSystem* eventSystem) : eventSystem_(eventSystem) {}
    virtual ~BaseEventData() = default;

    [[nodiscard]] bool used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }

    [[nodiscard]] EventSystem* eventSystem() const { return eventSystem_; }
    [[nodiscard]] BaseInputModule* currentInputModule() const;
    [[nodiscard]] GameObject* selectedObject() const;
    void SetSelectedObject(GameObject* object);

private:
    EventSystem* eventSystem_;
    bool used_ = false;
};

/// The four directions of navigation.
enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

/// A navigation move: the raw vector and the direction it rounds to.
class AxisEventData final : public BaseEventData {
public:
    using BaseEventData::BaseEventData;
    glm::vec2 moveVector{0.0f};
    MoveDirection moveDir = MoveDirection::None;
};

/// One pointer's state, kept by the input module from the pointer's first frame to its
/// release: where it is, what it entered, pressed and drags. Objects are weak: one destroyed
/// mid-gesture reads as null.
class PointerEventData final : public BaseEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    /// How a button changed this frame.
    enum class FramePressState { Pressed, Released, PressedAndReleased, NotChanged };

    using BaseEventData::BaseEventData;

    /// Touch finger id, or the mouse's -1 (left), -2 (right), -3 (middle).
    int pointerId = 0;
    InputButton button = InputButton::Left;
    /// Screen pixels from the bottom left.
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    glm::vec2 pressPosition{0.0f};
    glm::vec2 scrollDelta{0.0f};
    /// Unscaled seconds of the last click, and presses in a row on one object.
    float clickTime = 0.0f;
    int clickCount = 0;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    bool dragging = false;

    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    /// The object pressed, whether or not it handled the press.
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    /// Every object the pointer is inside, from the entered one up.
    std::vector<Ref<GameObject>> hovered;

    [[nodiscard]] bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
    [[nodiscard]] bool IsScrolling() const { return scrollDelta.x != 0.0f || scrollDelta.y != 0.0f; }
    /// Sets `pointerPress`, moving the old press to `lastPress`.
    void SetPointerPress(GameObject* object);
    /// The camera of the raycaster that found the entered / pressed object.
    [[nodiscard]] Camera* enterEventCamera() const;
    [[nodiscard]] Camera* pressEventCamera() const;
    /// One line naming the position, the objects and the flags (for logs and module dumps).
    [[nodiscard]] std::string ToString() const;
};

} // namespace engine
