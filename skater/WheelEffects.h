#pragma once
// Skid marks behind a wheel.

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class TrailRenderer;
}
class SkateController;

/// A trail at one wheel of the board: a skid-out starts the skid trail (and ends the ground
/// trail), leaving the ground ends the skid trail, stopping ends both. A trail is started only
/// when it is not emitting and ended only when it is.
class WheelEffects : public engine::Serializable<WheelEffects> {
public:
    static constexpr float MIN_TRACK_SPEED = 1.0f;

    WheelEffects() = default;
    WheelEffects(const WheelEffects& other);
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::TrailRenderer> groundedTrail;
    engine::Ref<engine::TrailRenderer> skidTrail;
    bool isSkidEmitting = false;
    bool isGroundEmitting = false;

protected:
    /// Finds the skater above (none: does nothing) and listens to its controller.
    void Start() override;
    void OnDestroy() override;

private:
    static void NewTrail(engine::TrailRenderer* trail, bool& emitting);
    static void EndTrail(engine::TrailRenderer* trail, bool& emitting);
    void OnSkidOut();
    void OnGrounded(bool grounded);
    void OnMovement(bool moving);

    engine::Ref<SkateController> controller_;
    int skidHandler_ = -1;
    int groundedHandler_ = -1;
    int movementHandler_ = -1;
};
