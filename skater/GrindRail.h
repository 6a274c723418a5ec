#pragma once
// A rail or ledge of the street that the player's skater can grind along.

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"

namespace engine {
class Spline;
class Transform;
}  // namespace engine

/// A spline along the rail plus a routine that watches the player's skater (`Skater::Instance`)
/// every frame: while the skater flies toward the rail it pulls the flight toward a point ahead
/// on the rail (a direction assist whose strength fades from 1 on the rail to 0 at
/// `assistRange`), and when the skater comes close enough it starts the grind. The street runs
/// toward +z; the tuning is the player's controller's `grindSettings`.
class GrindRail final : public engine::Serializable<GrindRail> {
public:
    /// The kind of rail; it chooses the grind trick.
    enum class GrindType : std::int32_t { Rail = 1, LeftEdge = 2, RightEdge = 3, Straight = 4 };
    /// The side the skater comes from, seen along the rail.
    enum class ApproachDirection : std::int32_t { Left = 1, Right = 2 };

    void VisitFields(engine::FieldVisitor& v);

    GrindType type = GrindType::Rail;
    bool useCustomSpeed = false;      ///< ride at a speed of its own
    float customSpeed = 15.0f;        ///< metres/s
    float customSpeedSmoothing = 1.0f;///< rate of the blend toward it (per second)

    /// The rail's path: the spline on the same object.
    [[nodiscard]] engine::Spline* spline() const { return spline_.get(); }
    /// The spline's transform (local/world conversions).
    [[nodiscard]] engine::Transform* splineXForm() const { return splineXForm_.get(); }
    /// The world orientation of the rail at tf: its transform's rotation times the spline's
    /// local orientation.
    [[nodiscard]] glm::quat WorldOrientation(float tf) const;
    /// The tf of the rail point nearest to the world point `p`.
    [[nodiscard]] float NearestTF(glm::vec3 p) const;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    engine::Routine Watch();

    engine::Ref<engine::Spline> spline_;
    engine::Ref<engine::Transform> splineXForm_;
};
