#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/resources/Serializable.h"

namespace engine {

/// A curve through control points in its object's local space: rails, lanes, walker paths.
/// The parameter tf runs from 0 at the first point to 1 at the last (back at the first for a
/// closed curve), spread evenly over the segments; distances are along the curve in local
/// units. Curved splines are Catmull-Rom through every point; linear ones are straight between.
///
/// Distances come from a table of samples (32 per segment) built on first use after a change,
/// so `TFToDistance` and `DistanceToTF` are exact inverses of each other and the length is the
/// polyline length of the samples.
class Spline final : public Serializable<Spline> {
public:
    enum class Interpolation { Curved = 0, Linear = 1 };

    Spline() = default;
    void VisitFields(FieldVisitor& v);

    // --- Shape ----------------------------------------------------------------------------------
    [[nodiscard]] const std::vector<glm::vec3>& points() const { return points_; }
    void SetPoints(std::vector<glm::vec3> points);
    [[nodiscard]] bool closed() const { return closed_; }
    void SetClosed(bool closed);
    [[nodiscard]] Interpolation interpolation() const { return interpolation_; }
    void SetInterpolation(Interpolation interpolation);
    /// The up vector of orientations (local space; default y).
    [[nodiscard]] glm::vec3 up() const { return up_; }
    void SetUp(glm::vec3 up) { up_ = up; }
    /// Whether the spline re-reads its transform every frame. World conversions here always read
    /// the transform when asked, so this is a setting that callers switch off, nothing more.
    bool watchTransform = true;

    /// True once the curve has at least two points and its distance table is built.
    [[nodiscard]] bool isInitialized() const;

    // --- Evaluation (local space) -------------------------------------------------------------
    /// The point at tf (clamped to 0..1; repeated for a closed curve).
    [[nodiscard]] glm::vec3 GetLocalPoint(float tf) const;
    /// The same from the sample table: cheaper, within a few millimetres on street-sized curves.
    [[nodiscard]] glm::vec3 GetLocalPointFast(float tf) const;
    /// Unit direction of travel at tf; forward (z) for a curve without length.
    [[nodiscard]] glm::vec3 GetLocalTangent(float tf) const;
    /// Looking along the tangent with `up()` as up; `reversed` looks backwards along the curve.
    [[nodiscard]] glm::quat GetLocalOrientation(float tf, bool reversed = false) const;
    /// The tf of the curve point nearest to `localPoint`.
    [[nodiscard]] float GetNearestPointTF(glm::vec3 localPoint) const;

    // --- Distances ----------------------------------------------------------------------------
    [[nodiscard]] float length() const;
    [[nodiscard]] float TFToDistance(float tf) const;
    /// tf at `distance` from the start (clamped to 0..length; repeated for a closed curve).
    [[nodiscard]] float DistanceToTF(float distance) const;
    [[nodiscard]] glm::vec3 GetLocalPointAtDistance(float distance) const { return GetLocalPoint(DistanceToTF(distance)); }

    // --- World --------------------------------------------------------------------------------
    [[nodiscard]] glm::vec3 LocalToWorld(glm::vec3 localPoint) const;
    [[nodiscard]] glm::vec3 GetWorldPoint(float tf) const { return LocalToWorld(GetLocalPoint(tf)); }
    [[nodiscard]] glm::vec3 GetWorldPointAtDistance(float distance) const { return LocalToWorld(GetLocalPointAtDistance(distance)); }

private:
    [[nodiscard]] int segmentCount() const;
    [[nodiscard]] float WrapTF(float tf) const;
    [[nodiscard]] glm::vec3 ControlPoint(int index) const;
    void BuildTable() const;
    void Invalidate() { tableBuilt_ = false; }

    std::vector<glm::vec3> points_;
    bool closed_ = false;
    Interpolation interpolation_ = Interpolation::Curved;
    glm::vec3 up_{0.0f, 1.0f, 0.0f};

    mutable bool tableBuilt_ = false;
    mutable std::vector<float> sampleDistance_;  ///< arc length at tf = i / (samples - 1)
    mutable std::vector<glm::vec3> samplePoint_;
};

} // namespace engine
