#pragma once

#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

class FieldVisitor;

/// One key of a clip curve as content files write it: up to four components (a position is
/// three, a rotation three Euler degrees or four quaternion components, a float one).
/// Tangents are slopes per second; when a key gives none, the curve's `interpolation` decides.
struct ClipKey {
    float time = 0.0f;
    std::vector<float> value;
    std::vector<float> inTangent;
    std::vector<float> outTangent;
    void VisitFields(FieldVisitor& v);
};

/// A keyframed curve of one property of one object under the animator: `path` is the object
/// path from the animator's object ("" for itself, "Hips/Spine"), `property` one of
/// "localPosition", "localRotation", "localScale", or any other name for a float property.
/// Evaluated as Hermite segments of all components at once.
class ClipCurve {
public:
    std::string path;
    std::string property;
    /// "linear" (default), "smooth" (Catmull-Rom slopes) or "constant", for keys without tangents.
    std::string interpolation = "linear";
    std::vector<ClipKey> keys;
    void VisitFields(FieldVisitor& v);

    /// Builds the evaluation data from `keys`; `rotation` converts three-component values from
    /// Euler degrees to quaternions (sign-aligned so neighbouring keys blend the short way).
    /// Throws LoadError for a key without values or with too many.
    void Prepare(bool rotation);

    /// The value at `time` (clamped to the first and last key). Components the curve does not
    /// have are 0. A curve without keys reads 0.
    [[nodiscard]] glm::vec4 Evaluate(float time) const;
    /// Number of components (1 to 4) after `Prepare`.
    [[nodiscard]] int dimension() const { return dimension_; }
    [[nodiscard]] float endTime() const { return times_.empty() ? 0.0f : times_.back(); }

private:
    int dimension_ = 0;
    std::vector<float> times_;
    struct Segment {
        glm::vec4 a{0.0f}, b{0.0f}, c{0.0f}, d{0.0f};
        float inverseSpan = 0.0f;
    };
    std::vector<glm::vec4> values_;
    std::vector<Segment> segments_;
};

} // namespace engine
