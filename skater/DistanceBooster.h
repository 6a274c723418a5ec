#pragma once
// The helicopter on a street prop that grabs the skater, flies him along the street and drops
// him back at full speed.

#include <functional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "skater/CurveKeys.h"
#include "skater/SkaterTrick.h"

namespace engine {
class Camera;
class Collider;
class Transform;
}  // namespace engine

class Skater;

/// On the helicopter (its own transform). A skater touching its trigger hangs under
/// `attachPoint` for `attachTime` seconds of real time while the prop's camera zooms in, then
/// is flown `altitude` metres above the street for `travelTime` seconds and let go at the top
/// speed along the street. One ride per activation; a crashed skater passes through.
class DistanceBooster : public engine::Serializable<DistanceBooster> {
public:
    void VisitFields(engine::FieldVisitor& v);

    static constexpr SkaterTrick ATTACH_TRICK = SkaterTrick::Heligrab;
    /// The skater's offset under `attachPoint` (metres).
    static constexpr glm::vec3 HELIGRAB_ANIMATION_OFFSET{0.23f, -3.26f, -0.47f};

    /// Replay hooks: a ride starts and ends (the watched run's camera cut and stream pause).
    static inline std::function<void(Skater&)> NotifyHeliGrabStart;
    static inline std::function<void(Skater&)> NotifyHeliGrabEnd;

    engine::Ref<engine::Camera> actionCamera;
    CurveKeys actionZoomCurve;
    float actionCameraFovStart = 60.0f;
    float actionCameraFovEnd = 60.0f;
    float attachTime = 2.0f;   ///< seconds of the grab, real time
    float travelTime = 5.0f;   ///< seconds of the flight, smoothed frame time
    float altitude = 15.0f;    ///< metres above the street during the flight
    float xOffset = 0.0f;      ///< sideways offset of the flight path (metres)
    engine::Ref<engine::Transform> attachStartPoint;
    engine::Ref<engine::Transform> attachPoint;

    engine::Ref<Skater> attachedSkater;
    bool hasRun = false;
    float travelTimeRemaining = 0.0f;
    float attachTimeRemaining = 0.0f;
    glm::vec3 velocity{0.0f};
    glm::vec3 startPosition{0.0f};
    glm::quat startRotation{1.0f, 0.0f, 0.0f, 0.0f};

    /// Lets the skater go (also when switched off mid-ride): detached, trick input cleared.
    void Eject();

protected:
    void Awake() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void ShowGrabView(bool on);
};
