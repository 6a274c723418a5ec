#pragma once
// An editor tool that lays copies of a template along a curve; in the game it switches itself off.

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class GameObject;
class Spline;
}  // namespace engine

/// Kept on section templates for their authoring; the game only reads its offsets in metres.
class SplineObjectSpacer : public engine::Serializable<SplineObjectSpacer> {
public:
    enum class OffsetType { Normal = 1, Distance = 2 };

    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::Spline> spline;
    OffsetType offsetType = OffsetType::Normal;
    float offset = 0.0f;
    float length = 1.0f;
    glm::vec3 worldOffset{0.0f}, splineOffset{0.0f}, variance{0.0f}, rotation{0.0f};
    bool reverse = false;
    bool useWorldUp = false;
    /// The template it copies.
    engine::Ref<engine::GameObject> prefab;

    /// `offset` in metres (a 0..1 share of the curve's length for `Normal`). Throws
    /// std::invalid_argument "Unknown offset type <value>" for any other type.
    [[nodiscard]] float GetOffsetDistance() const { return ToDistance(offset); }
    /// `length` in metres, likewise.
    [[nodiscard]] float GetLengthDistance() const { return ToDistance(length); }

protected:
    /// In the game: stops its curve watching its transform, then switches itself off.
    void Awake() override;

private:
    [[nodiscard]] float ToDistance(float value) const;
};
