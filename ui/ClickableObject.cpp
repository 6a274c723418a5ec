#include "ui/ClickableObject.h"

#include <algorithm>
#include <vector>

#include "engine/canvas/BaseRaycaster.h"
#include "engine/canvas/EventData.h"
#include "engine/canvas/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"

namespace {

// A press on an interface element drawn over the object (a button beside the preview rider)
// belongs to that element, not to the object behind it.
bool OverInterface(glm::vec2 screen) {
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return false;
    engine::PointerEventData data(events);
    data.position = screen;
    std::vector<engine::RaycastResult> hits;
    events->RaycastAll(data, hits);
    // Scene objects that take pointer events themselves (through a camera's physics raycaster)
    // are not interface.
    return std::ranges::any_of(hits, [](const engine::RaycastResult& hit) {
        return dynamic_cast<const engine::GraphicRaycaster*>(hit.module.get()) != nullptr;
    });
}

bool HitsObject(glm::vec2 screen, const engine::GameObject& object) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera || OverInterface(screen)) return false;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay({screen, 0.0f}), hit)) return false;
    return hit.collider && &hit.collider->gameObject() == &object;
}

} // namespace

void ClickableObject::Update() {
    // The mouse stands in for a finger, so its presses show up as touches too; take each
    // press once: the touches that began this frame, else a mouse press without touches.
    bool clicked = false;
    const int touches = engine::Input::touchCount();
    for (int i = 0; i < touches && !clicked; ++i) {
        const engine::Touch touch = engine::Input::GetTouch(i);
        clicked = touch.phase == engine::TouchPhase::Began && HitsObject(touch.position, gameObject());
    }
    if (!clicked && touches == 0 && engine::Input::GetMouseButtonDown(0))
        clicked = HitsObject(engine::Input::mousePosition(), gameObject());
    if (clicked) onClick.Invoke();
}
