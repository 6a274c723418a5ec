/*
 * Turns touches into the pose and zoom of the photo camera and keeps it in front of obstacles.
 * Unless a photo is under review, an update offers two touches to the pinch step first; if that
 * declines, touch 0 goes to the drag step, and the obstacle test then places the camera. Pitch,
 * yaw and roll turn the pivot while the pan turns the camera below it, so neither overwrites the
 * other. Roll and zoom are measured from values stored when the pinch began; drag and pan add up
 * the movement since the previous step.
 */
#include "replay/ScreenShotCameraController.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/Touch.h"
#include "engine/math/Quat.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Screen.h"
#include "replay/ScreenshotScreen.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegToRad = 0.017453292f;

// A canceled touch closes a gesture just as a lifted finger does.
bool Ending(const engine::Touch& touch) {
    return touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled;
}

// The unsigned angle between two vectors, degrees.
float Angle(glm::vec2 a, glm::vec2 b) {
    // One square root of the product of the squared lengths gives the product of both lengths. A
    // vector of almost no length has no direction, so the angle is then 0 rather than a division
    // by zero.
    const float denominator = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos would return NaN.
    return std::acos(std::clamp(glm::dot(a, b) / denominator, -1.0f, 1.0f)) / kDegToRad;
}

} // namespace

void ScreenShotCameraController::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "disableOnStartObjects", disableOnStartObjects);
    engine::Field(v, "minFOV", minFOV);
    engine::Field(v, "maxFOV", maxFOV);
    engine::Field(v, "rotationSpeed", rotationSpeed);
    engine::Field(v, "cameraZOffset", cameraZOffset);
    engine::Field(v, "cameraZCollisionBuffer", cameraZCollisionBuffer);
    engine::Field(v, "cameraYCollisionBuffer", cameraYCollisionBuffer);
    engine::Field(v, "collisionMask", collisionMask);
    engine::Field(v, "screenshotCamera", screenshotCamera);
}

void ScreenShotCameraController::Awake() {
    Instance = this;
    xForm_ = transform().Find("Pivot");
    camXForm_ = transform().Find("Pivot/Camera");
    if (!screenshotCamera && camXForm_) screenshotCamera = camXForm_->gameObject().GetComponent<engine::Camera>();
    // Must be read before the first ResetCamera, which writes this value back into the camera.
    // Without a camera the default of 60 stays.
    if (engine::Camera* cam = screenshotCamera.get()) defaultFov_ = cam->fieldOfView;
    if (engine::Transform* cam = camXForm_.get()) cam->SetLocalPosition({0.0f, cameraYCollisionBuffer, -cameraZOffset});
}

void ScreenShotCameraController::Start() {
    for (const auto& object : disableOnStartObjects)
        if (engine::GameObject* go = object.get()) go->SetActive(false);
    // Hidden until photo mode shows the rig.
    gameObject().SetActive(false);
}

void ScreenShotCameraController::OnEnable() { ResetCamera(); }

void ScreenShotCameraController::OnDestroy() {
    // A newer controller may have taken the slot in its own Awake; it must not be cleared by the
    // older one.
    if (Instance == this) Instance = nullptr;
}

float ScreenShotCameraController::fieldOfView() const {
    const engine::Camera* cam = screenshotCamera.get();
    return cam != nullptr ? cam->fieldOfView : defaultFov_;
}

void ScreenShotCameraController::SetFieldOfView(float degrees) {
    if (engine::Camera* cam = screenshotCamera.get()) cam->fieldOfView = degrees;
}

void ScreenShotCameraController::ResetCamera() {
    pinchGesture = false;
    dragGesture = false;
    pitch = yaw = roll = 0.0f;
    camPanEuler = glm::vec3(0.0f);
    if (engine::Transform* p = xForm_.get()) p->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (engine::Transform* cam = camXForm_.get()) cam->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    SetFieldOfView(defaultFov_);
}

void ScreenShotCameraController::ApplyRotation() {
    if (engine::Transform* p = xForm_.get()) p->SetRotation(engine::Quat::Euler(pitch, yaw, roll));
}

// The drag is measured in shares of the preview, so the result does not depend on its resolution.
// At speed 1 and no roll, 100 pixels across a 1000 pixel preview turn the yaw by 18 degrees. A
// preview without size gives no movement instead of a division by zero.
void ScreenShotCameraController::Turn(glm::vec2 delta, const engine::Rect& preview) {
    const float x = preview.width > 0.0f ? delta.x / preview.width : 0.0f;
    const float y = preview.height > 0.0f ? delta.y / preview.height : 0.0f;
    // Along the roll: with the camera rolled a quarter turn a sideways drag tilts it.
    const float r = roll * kDegToRad;
    const glm::vec2 v(x * std::cos(r) - y * std::sin(r), x * std::sin(r) + y * std::cos(r));
    yaw += v.x * rotationSpeed * 180.0f;
    pitch -= v.y * rotationSpeed * 180.0f;
    // fmod keeps the sign, so a negative result still needs one full turn added: 368 becomes 8,
    // and -18 becomes 342.
    yaw = std::fmod(yaw, 360.0f);
    if (yaw < 0.0f) yaw += 360.0f;
    // A tiny negative yaw rounds to 360 when wrapped: that is 0.
    if (yaw >= 360.0f) yaw = 0.0f;
    pitch = std::clamp(pitch, -90.0f, 90.0f);
    ApplyRotation();
}

void ScreenShotCameraController::DragStep(const engine::Touch* touch, const engine::Rect& preview) {
    if (touch == nullptr) {
        dragGesture = false;
        return;
    }
    if (!dragGesture) {
        // A drag has to begin inside the preview, but once running it may leave it.
        if (Ending(*touch) || !preview.Contains(touch->position)) return;
        dragGesture = true;
        // The first step only stores the position; turning starts with the next one, so the view
        // does not jump.
        lastDragVector_ = touch->position;
        return;
    }
    const glm::vec2 d = touch->position - lastDragVector_;
    lastDragVector_ = touch->position;
    Turn(d, preview);
    // Checked after the turn, so the movement reported with the lifting finger still counts.
    if (Ending(*touch)) dragGesture = false;
}

bool ScreenShotCameraController::PinchStep(const engine::Touch& first, const engine::Touch& second,
                                           const engine::Rect& preview) {
    const glm::vec2 v = second.position - first.position;
    if (!pinchGesture) {
        if (!preview.Contains(first.position) || !preview.Contains(second.position)) return false;
        // Compares squared lengths to save the root. It also guarantees a start vector longer than
        // 25 pixels, which the angle and zoom below rely on.
        if (glm::dot(v, v) <= rotGestureWidth * rotGestureWidth) return false;
        pinchGesture = true;
        startPinchVector_ = v;
        startPinchVectorMag_ = glm::length(v);
        lastPinchCenter_ = first.position + v * 0.5f;
        startRoll_ = roll;
        startFOV_ = fieldOfView();
        return true;
    }
    const float m = glm::length(v);
    const float cross = startPinchVector_.x * v.y - startPinchVector_.y * v.x;
    // The angle has no sign, so the cross product supplies the direction. From (100, 0) to (0,
    // 100) it is positive and the roll drops by 90 degrees.
    roll = startRoll_ - Angle(startPinchVector_, v) * (cross < 0.0f ? -1.0f : 1.0f);
    // The start roll lies within 180 degrees either way and the angle is at most 180, so one
    // correction is enough: -170 less 90 is -260, which becomes 100.
    if (roll > 180.0f) roll -= 360.0f;
    if (roll < -180.0f) roll += 360.0f;
    ApplyRotation();
    // Spreading the fingers zooms in.
    const float fov = m > 0.0f ? std::clamp(startFOV_ * startPinchVectorMag_ / m, minFOV, maxFOV) : maxFOV;
    // Starting at 60 degrees, doubling the finger distance gives 30. Tripling it would give 20,
    // which the default minimum raises to 25.
    SetFieldOfView(fov);
    const glm::vec2 c = first.position + v * 0.5f;
    const glm::vec2 d = c - lastPinchCenter_;
    if (preview.width > 0.0f && preview.height > 0.0f) {
        // Scaled by the field of view, so panning gets finer when zoomed in: at 60 degrees, a
        // tenth of the preview height pans by 6 degrees.
        camPanEuler += glm::vec3(fov * d.y / preview.height, -fov * d.x / preview.width, 0.0f);
        // The limit shrinks with the zoom, from 24 degrees at a field of view of 60 to 10 at 25,
        // so zooming in can also pull an earlier pan back.
        camPanEuler.x = std::clamp(camPanEuler.x, -0.4f * fov, 0.4f * fov);
        camPanEuler.y = std::clamp(camPanEuler.y, -0.4f * fov, 0.4f * fov);
    }
    if (engine::Transform* cam = camXForm_.get()) cam->SetLocalRotation(engine::Quat::Euler(camPanEuler));
    lastPinchCenter_ = c;
    // The last step still returns true, which keeps the drag from using the same touches in this
    // update.
    if (Ending(first) || Ending(second)) pinchGesture = false;
    return true;
}

void ScreenShotCameraController::ObstacleTest() {
    currentOffset.y = cameraYCollisionBuffer;
    float distance = cameraZOffset;
    if (const engine::Transform* p = xForm_.get()) {
        engine::RaycastHit hit;
        // The ray runs from the pivot backwards, no further than the camera's normal distance.
        // With an offset of 8, a hit at 5 and a buffer of 1, the camera sits 4 behind the pivot.
        if (engine::Physics::Raycast(p->position(), -p->forward(), hit, cameraZOffset, collisionMask))
            distance = hit.distance - cameraZCollisionBuffer;
    }
    currentOffset.z = -distance;
    if (engine::Transform* cam = camXForm_.get()) cam->SetLocalPosition(currentOffset);
}

void ScreenShotCameraController::Update() {
    if (ScreenshotScreen::shareState) return;
    const engine::Rect preview = ScreenshotScreen::instance != nullptr
                                     ? ScreenshotScreen::instance->GetPreviewRect()
                                     : engine::Rect(0.0f, 0.0f, static_cast<float>(engine::Screen::width()),
                                                    static_cast<float>(engine::Screen::height()));
    const int touches = engine::Input::touchCount();
    if (touches >= 2) {
        if (PinchStep(engine::Input::GetTouch(0), engine::Input::GetTouch(1), preview)) {
            // Makes a finger that stays down after the pinch start a new drag, instead of turning
            // by the distance from an outdated position.
            dragGesture = false;
            ObstacleTest();
            return;
        }
    } else {
        // PinchStep is not called with fewer than two touches, so a pinch that lost a finger has
        // to be ended here.
        pinchGesture = false;
    }
    const engine::Touch first = touches > 0 ? engine::Input::GetTouch(0) : engine::Touch{};
    // Two touches that did not start a pinch still let the first one drag.
    DragStep(touches > 0 ? &first : nullptr, preview);
    // Needed without touches too, because the rig moves with the rider and obstacles change around
    // it.
    ObstacleTest();
}
