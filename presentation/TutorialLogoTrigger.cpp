/*
 * Plays a short staged shot when the rider enters the volume: slow motion first, then a camera
 * shift with the logo, then both undone. OnEnable decides whether the volume is live, and the
 * first entry disarms it and starts the routine. The routine looks up the time controller and
 * camera where it needs them and skips the steps whose object is absent, while the waits still
 * run.
 */
#include "presentation/TutorialLogoTrigger.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/TimeScaleController.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/resources/Fields.h"
#include "engine/routines/Wait.h"
#include "presentation/GameCamera.h"
#include "presentation/TutorialTrigger.h"
#include "screens/HUDScreen.h"
#include "ui/CurveField.h"
#include "ui/InputManager.h"

namespace {
constexpr float SLOW_CHANGE = 0.05f;
constexpr float SLOW_TOTAL = 1.25f;
constexpr float SLOW_SCALE = 0.2f;
// Real seconds between the start of the slow motion and the camera's move.
constexpr float SWING_DELAY = 1.5f;
constexpr float SWING_BACK = 0.75f;
} // namespace

void TutorialLogoTrigger::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "logoTime", logoTime);
    engine::Field(v, "cameraTargetOffset", cameraTargetOffset);
    CurveField(v, "clearCameraTargetOffsetCurve", clearCameraTargetOffsetCurve);
    CurveField(v, "inCurve", inCurve);
    CurveField(v, "outCurve", outCurve);
    engine::Field(v, "trigger", trigger);
}

void TutorialLogoTrigger::Awake() {
    if (!trigger) trigger = gameObject().GetComponent<engine::Collider>();
}

void TutorialLogoTrigger::OnEnable() {
    if (!GameData::IsLoaded()) return;
    if (!TutorialTrigger::LessonWanted()) {
        TutorialTrigger::SetTriggerEnabled(trigger.get(), false);
        return;
    }
    // Without the run's managers the volume is left as the scene made it.
    if (InputManager::Instance != nullptr && GameManager::instance != nullptr)
        TutorialTrigger::SetTriggerEnabled(trigger.get(), true);
}

void TutorialLogoTrigger::OnTriggerEnter(engine::Collider&) {
    // The volume is disarmed on entry, so this check keeps a further contact from starting a
    // second shot.
    if (!trigger || !trigger->enabled()) return;
    TutorialTrigger::SetTriggerEnabled(trigger.get(), false);
    // The run may have become a replay or a ghost race since the volume was armed, so the
    // condition is checked again.
    if (!TutorialTrigger::LessonWanted()) return;
    StartRoutine(LogoShot());
}

engine::Routine TutorialLogoTrigger::LogoShot() {
    HUDScreen* hud = TutorialTrigger::Display();
    if (TimeScaleController* time = TimeScaleController::instance)
        time->SetTimescale(SLOW_CHANGE, SLOW_TOTAL, SLOW_SCALE, inCurve, outCurve);
    // Waits in real time, so the slow motion just started does not stretch the delay.
    co_await engine::WaitForSecondsRealtime(SWING_DELAY);
    if (GameCamera* camera = GameCamera::Instance) camera->SetCameraTargetOffset(cameraTargetOffset);
    if (hud != nullptr) hud->ShowLogo(true, false);
    // Waits in game time, so the logo stays up longer if time is slowed or halted meanwhile.
    co_await engine::WaitForSeconds(logoTime);
    // The camera is looked up afresh, since the one used before the wait may be gone by now.
    if (GameCamera* camera = GameCamera::Instance) camera->ClearCameraTargetOffset(SWING_BACK, clearCameraTargetOffsetCurve);
    if (hud != nullptr) hud->ShowLogo(false, false);
}
