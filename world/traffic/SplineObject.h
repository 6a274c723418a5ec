#pragma once
// Pins an object to a point of a curve.

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Spline;
}

/// Places its object on `path` at `offset` (metres or a 0..1 parameter), turned along the curve
/// when asked, and again whenever a setting changes. Lane control nodes read their place on the
/// lane through `GetTF`.
class SplineObject : public engine::Serializable<SplineObject> {
public:
    enum class OffsetType { Normal = 1, Distance = 2 };

    void VisitFields(engine::FieldVisitor& v);

    float offset = 0.0f;
    OffsetType offsetType = OffsetType::Distance;
    bool alignToPath = true;
    /// Measured from the curve's end.
    bool inverse = false;
    /// Keep the object upright (only the yaw follows the curve).
    bool useWorldUp = false;
    engine::Ref<engine::Spline> path;

    /// The object's curve parameter; 0 without a path or for an unknown offset type.
    [[nodiscard]] float GetTF() const;
    /// Places the object now and remembers the settings it was placed with.
    void Reposition();

protected:
    void Awake() override { Remember(); }
    void Update() override;

private:
    void Remember();

    float offset_ = 0.0f;
    OffsetType offsetType_ = OffsetType::Distance;
    bool alignToPath_ = true, inverse_ = false, useWorldUp_ = false;
};
