/*
 * Answers questions about an event at the time of the call: selection and active module come from
 * the event system, cameras from the raycaster stored with each hit. Nothing found is cached, and
 * a missing system or raycaster gives null.
 */
#include "engine/canvas/EventData.h"

#include <fmt/format.h>

#include "engine/canvas/BaseRaycaster.h"
#include "engine/canvas/EventSystem.h"

namespace engine {

BaseInputModule* BaseEventData::currentInputModule() const {
    return eventSystem_ ? eventSystem_->currentInputModule() : nullptr;
}

GameObject* BaseEventData::selectedObject() const {
    return eventSystem_ ? eventSystem_->currentSelectedGameObject() : nullptr;
}

void BaseEventData::SetSelectedObject(GameObject* object) {
    // Passes this event on, so the select and deselect handlers receive it instead of a plain one.
    if (eventSystem_) eventSystem_->SetSelectedGameObject(object, this);
}

void PointerEventData::SetPointerPress(GameObject* object) {
    // Pressing the same object again changes nothing, so pressing A, B, B leaves lastPress at A,
    // not B.
    if (pointerPress.get() == object) return;
    lastPress = pointerPress;
    pointerPress = object;
}

Camera* PointerEventData::enterEventCamera() const {
    const BaseRaycaster* m = pointerCurrentRaycast.module.get();
    return m ? m->eventCamera() : nullptr;
}

Camera* PointerEventData::pressEventCamera() const {
    const BaseRaycaster* m = pointerPressRaycast.module.get();
    return m ? m->eventCamera() : nullptr;
}

std::string PointerEventData::ToString() const {
    // A null or destroyed object prints as "none".
    auto nameOf = [](const Ref<GameObject>& r) { return r.get() ? r->name() : std::string("none"); };
    return fmt::format("pointer {} at ({}, {}), delta ({}, {}); clickable {}; entered {}, pressed {}, last pressed {}, "
                       "dragging {}{}; over {}, pressed over {}",
                       pointerId, position.x, position.y, delta.x, delta.y, eligibleForClick, nameOf(pointerEnter),
                       nameOf(pointerPress), nameOf(lastPress), nameOf(pointerDrag), dragging ? " (moving)" : "",
                       nameOf(pointerCurrentRaycast.gameObject), nameOf(pointerPressRaycast.gameObject));
}

} // namespace engine
