/*
 * Combines drag input and automatic turning into one rotation per frame. OnDrag stores a turning
 * speed and its direction, and Update applies it, then eases it toward zero so that a released
 * drag fades out. Pointer down and up decide by press length whether Update is paused.
 */
#include "skater/Pivot.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/MathTools.h"
#include "core/SessionReport.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/math/Vec.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

namespace {
constexpr float kDegToRad = 3.14159265f / 180.0f;
// Zero counts as positive, so a direction is never 0 and cannot cancel the automatic turning.
float SignOf(float f) { return f < 0.0f ? -1.0f : 1.0f; }
// A mouse reports no touches and passes too.
bool AtMostOneTouch() { return engine::Input::touchCount() <= 1; }
}  // namespace

void Pivot::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "horizontal", horizontal);
    engine::Field(v, "vertical", vertical);
    engine::Field(v, "speed", speed);
    engine::Field(v, "maxSpeed", maxSpeed);
    engine::Field(v, "dampTime", dampTime);
    engine::Field(v, "autoSpeed", autoSpeed);
    engine::Field(v, "clickInterval", clickInterval);
}

void Pivot::Awake() {
    dir = {SignOf(autoSpeed.x), SignOf(autoSpeed.y)};
}

void Pivot::OnPointerDown(engine::PointerEventData&) {
    if (AtMostOneTouch()) clickTime = engine::Time::time();
}

void Pivot::OnPointerUp(engine::PointerEventData&) {
    if (!AtMostOneTouch() || autoSpeed == glm::vec2(0.0f)) return;
    // Pressed at 2.00 s and released at 2.05 s, the 0.05 s press is under 0.07 and pauses;
    // released at 2.20 s, it resumes.
    paused = engine::Time::time() - clickTime < clickInterval;
}

void Pivot::OnDrag(engine::PointerEventData&) {
    if (!AtMostOneTouch()) return;
    paused = false;
    if (vertical) {
        rotSpeed.x = engine::Input::GetAxis("Mouse Y") * speed * -kDegToRad;
        dir.x = SignOf(rotSpeed.x);
    }
    if (horizontal) {
        rotSpeed.y = engine::Input::GetAxis("Mouse X") * speed * -kDegToRad;
        dir.y = SignOf(rotSpeed.y);
    }
    dragging = true;
}

void Pivot::Update() {
    if (paused) return;
    glm::vec2 turn;
    // Mouse drags have a touch count of 0 and take the other branch.
    if (dragging && engine::Input::touchCount() == 1) {
        turn = rotSpeed;
    } else {
        turn.x = MathTools::AbsMax(rotSpeed.x, autoSpeed.y * dir.x);
        turn.y = MathTools::AbsMax(rotSpeed.y, autoSpeed.x * dir.y);
    }
    transform().Rotate(glm::vec3(turn.x, turn.y, 0.0f), engine::Space::World);
    if (turn != glm::vec2(0.0f) && SessionReport::enabled()) {
        turned_ += turn;
        SessionReport::Set("pivots", gameObject().name(), {{"pitch", turned_.x}, {"yaw", turned_.y}});
    }
    // rotVelocity carries the damping state from frame to frame and must not be reset in between.
    rotSpeed = engine::Vec::SmoothDamp(rotSpeed, glm::vec2(0.0f), rotVelocity, dampTime, maxSpeed,
                                       engine::Time::deltaTime());
    // OnDrag has to set this again for the next frame to count as dragged.
    dragging = false;
}
