/*
 * Turns the current touches into pointer events for the canvas. Each touch first gets its press or
 * release, then either moves and drags its pointer or, on release, drops all pointers and the
 * selection.
 */
#include "ui/BriskoTouchInputModule.h"

#include "engine/input/Input.h"
#include "engine/resources/Fields.h"

BriskoTouchInputModule::~BriskoTouchInputModule() = default;

void BriskoTouchInputModule::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "forceModuleActive", forceModuleActive); }

// The flag also counts as support, so the module can be used where no touch screen is reported.
bool BriskoTouchInputModule::IsModuleSupported() { return forceModuleActive || engine::Input::touchSupported(); }

bool BriskoTouchInputModule::ShouldActivateModule() {
    if (!engine::BaseInputModule::ShouldActivateModule()) return false;
    if (forceModuleActive) return true;
    const int count = engine::Input::touchCount();
    for (int i = 0; i < count; ++i) {
        const engine::TouchPhase phase = engine::Input::GetTouch(i).phase;
        // A touch that is ending or cancelled does not ask for activation.
        if (phase == engine::TouchPhase::Began || phase == engine::TouchPhase::Moved ||
            phase == engine::TouchPhase::Stationary)
            return true;
    }
    return false;
}

void BriskoTouchInputModule::Process() {
    const int count = engine::Input::touchCount();
    for (int i = 0; i < count; ++i) {
        const engine::Touch touch = engine::Input::GetTouch(i);
        bool pressed = false, released = false;
        engine::PointerEventData* data = GetTouchPointerEventData(touch, pressed, released);
        ProcessPress(*data, pressed, released, true);
        if (released) {
            ClearSelection();  // forgets every pointer, this one included
        } else {
            ProcessMove(*data);
            ProcessDrag(*data);
        }
    }
}

// Touches may still be down here, so their pointers are dropped with the selection.
void BriskoTouchInputModule::DeactivateModule() {
    engine::BaseInputModule::DeactivateModule();
    ClearSelection();
}
