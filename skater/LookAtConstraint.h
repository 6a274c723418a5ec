#pragma once
// Turns a bone (the rider's head) towards a target after the animation, within angle limits.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Transform;
}

/// Late in every frame, with a target, the transform turns from its last look towards the
/// target at `lookRate`, then its local pitch, yaw and roll are clamped (each only when its flag
/// is set). Without a target the animated pose is left untouched.
class LookAtConstraint : public engine::Serializable<LookAtConstraint> {
public:
    void VisitFields(engine::FieldVisitor& v);

    bool orientationXConstraint = true;
    bool orientationYConstraint = true;
    bool orientationZConstraint = true;
    float lookRate = 15.0f;
    float minPitchAngle = 30.0f;  ///< degrees down
    float maxPitchAngle = 45.0f;  ///< degrees up
    float maxYawAngle = 80.0f;
    float maxRollAngle = 20.0f;
    engine::Ref<engine::Transform> target;
    glm::vec3 targetVector{0.0f, 0.0f, 1.0f};
    glm::quat lastTargetRotation{1.0f, 0.0f, 0.0f, 0.0f};

    /// Looks at `newTarget` (none: stops); a new target starts from the current rotation.
    void SetTarget(engine::Transform* newTarget);
    void ClearTarget() { SetTarget(nullptr); }
    /// The clamp of the local Euler angles (degrees) as the flags and limits say.
    [[nodiscard]] glm::vec3 Clamp(glm::vec3 euler) const;

protected:
    void LateUpdate() override;
};
