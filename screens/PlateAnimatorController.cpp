/*
 * Moves the menu scene between its locations by firing animator triggers, and remembers the
 * current location because the way home depends on it. The camera has its own animator, which is
 * sent off once, the first time the location is home.
 */
#include "screens/PlateAnimatorController.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"

void PlateAnimatorController::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "animator", animator);
    engine::Field(v, "cameraAnimator", cameraAnimator);
}

void PlateAnimatorController::OnDestroy() {
    // Clears the pointer only if it is still this object, so a replacement that has already
    // registered is kept.
    if (instance == this) instance = nullptr;
}

void PlateAnimatorController::Trigger(const char* name) {
    if (engine::Animator* a = animator.get()) a->SetTrigger(name);
}

void PlateAnimatorController::GotoHome() {
    // Each origin has its own trigger; when already home, none is fired.
    switch (currentLocation) {
    case Location::Home: return;
    case Location::Splash: Trigger("FromSplash"); break;
    case Location::Costume: Trigger("ToHome"); break;
    case Location::Wheel: Trigger("FromWheel"); break;
    }
    currentLocation = Location::Home;
}

void PlateAnimatorController::GotoCustomise() {
    Trigger("ToCostume");
    currentLocation = Location::Costume;
}

void PlateAnimatorController::GotoWheel() {
    Trigger("ToWheel");
    currentLocation = Location::Wheel;
}

void PlateAnimatorController::LateUpdate() {
    engine::Animator* cam = cameraAnimator.get();
    // Checked every frame until the camera's object is active, since a trigger sent earlier could
    // be lost; the flag then stops any repeat.
    if (cameraMovedToHome || currentLocation != Location::Home || !cam || !cam->gameObject().activeInHierarchy()) return;
    cam->SetTrigger("Move");
    cameraMovedToHome = true;
}
