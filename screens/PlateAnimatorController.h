#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Animator;
}

/// Moves the front end's 3-D stage between its locations (the splash, home, the customisation
/// menu and the prize wheel) through the stage animator's triggers, and nudges the camera into
/// its home place once ("Move") the first time the stage is home.
class PlateAnimatorController : public engine::Serializable<PlateAnimatorController> {
public:
    enum class Location { Splash = 0, Home = 1, Costume = 2, Wheel = 3 };

    void VisitFields(engine::FieldVisitor& v);

    /// The front end's stage while one exists: the screens of other templates reach it here.
    static inline PlateAnimatorController* instance = nullptr;

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Animator> cameraAnimator;
    Location currentLocation = Location::Splash;
    bool cameraMovedToHome = false;

    /// To the home location, with the trigger of the location left; nothing when already home.
    void GotoHome();
    void GotoCustomise();
    void GotoWheel();

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void Trigger(const char* name);
};
