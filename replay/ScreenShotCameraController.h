#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/render/Camera.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace engine {
struct Touch;
}

/// The photo-mode orbit camera: a pivot ("Pivot") that circles the rider, and its camera
/// ("Pivot/Camera") held `cameraZOffset` behind it, closer when something stands in between.
/// One finger inside the preview turns it (a full preview width is half a turn), two fingers
/// roll, zoom and pan it. Angles are degrees; the yaw wraps into [0, 360), the pitch stays in
/// [-90, 90]. It hides itself when it starts; every activation puts it back to its start pose.
class ScreenShotCameraController : public engine::Serializable<ScreenShotCameraController> {
public:
    void VisitFields(engine::FieldVisitor& v);

    static inline ScreenShotCameraController* Instance = nullptr;
    /// Finger distance (pixels) below which a two-finger gesture does not start.
    static constexpr float rotGestureWidth = 25.0f;

    // --- Tuning (template) ------------------------------------------------------------------
    /// Deactivated once when the rig starts.
    std::vector<engine::Ref<engine::GameObject>> disableOnStartObjects;
    float minFOV = 25.0f;   ///< degrees
    float maxFOV = 90.0f;   ///< degrees
    float rotationSpeed = 1.0f;
    float cameraZOffset = 8.0f;           ///< camera distance behind the pivot
    float cameraZCollisionBuffer = 1.0f;  ///< distance kept in front of an obstacle
    float cameraYCollisionBuffer = 0.25f; ///< camera height above the pivot
    /// Layers that hold the camera off.
    std::uint32_t collisionMask = 0;
    /// The photo camera ("Pivot/Camera" when the template names none); the level applies its
    /// layer cull distances to it.
    engine::Ref<engine::Camera> screenshotCamera;

    // --- State ------------------------------------------------------------------------------
    float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
    /// The camera's local pan angles (x, y), degrees.
    glm::vec3 camPanEuler{0.0f};
    /// The camera's local position below the pivot.
    glm::vec3 currentOffset{0.0f};
    bool pinchGesture = false;
    bool dragGesture = false;

    /// Back to the start pose: no gesture, no angles, no pan, the default field of view.
    void ResetCamera();
    /// Turns by a drag of `delta` pixels across a preview of that size, along the current roll.
    void Turn(glm::vec2 delta, const engine::Rect& preview);
    /// One step of the one-finger drag with touch 0 (none: the drag ends).
    void DragStep(const engine::Touch* touch, const engine::Rect& preview);
    /// One step of the two-finger gesture; false when none runs (fewer than two touches, or
    /// they do not start one).
    bool PinchStep(const engine::Touch& first, const engine::Touch& second, const engine::Rect& preview);
    /// Holds the camera `cameraZOffset` behind the pivot, or in front of the first obstacle.
    void ObstacleTest();
    [[nodiscard]] float defaultFov() const { return defaultFov_; }
    [[nodiscard]] engine::Transform* pivot() const { return xForm_.get(); }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void ApplyRotation();
    [[nodiscard]] float fieldOfView() const;
    void SetFieldOfView(float degrees);

    engine::Ref<engine::Transform> xForm_;
    engine::Ref<engine::Transform> camXForm_;
    float defaultFov_ = 60.0f;
    glm::vec2 startPinchVector_{0.0f};
    float startPinchVectorMag_ = 0.0f;
    glm::vec2 lastPinchCenter_{0.0f};
    float startRoll_ = 0.0f, startFOV_ = 0.0f;
    glm::vec2 lastDragVector_{0.0f};
};
