/*
 * Looks up the child once in Awake and hides it; Update then flips its active state on each press.
 * Without that child the reference stays empty and the key does nothing.
 */
#include "core/DebugOverlaySwitch.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/resources/Fields.h"

void DebugOverlaySwitch::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "key", key); }

void DebugOverlaySwitch::Awake() {
    if (engine::Transform* child = transform().Find("Overlay")) {
        overlay = &child->gameObject();
        overlay->SetActive(false);
    }
}

void DebugOverlaySwitch::Update() {
    if (overlay && engine::Input::GetKeyDown(static_cast<engine::KeyCode>(key))) overlay->SetActive(!overlay->activeSelf());
}
