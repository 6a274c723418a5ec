#pragma once

#include <vector>

#include "engine/resources/Serializable.h"
#include "engine/math/Gradient.h"
#include "engine/render/Renderer.h"

namespace engine {

/// A ribbon behind a moving object: a point is added each frame (after LateUpdate) once the
/// object has moved `minVertexDistance` from the last one, and each point lives `time`
/// seconds. Width and colour run from the head (t = 0, the object) to the tail (t = 1).
class TrailRenderer final : public Serializable<TrailRenderer, Renderer> {
public:
    /// "time", "startWidth", "endWidth", "minVertexDistance", "emitting" and the renderer fields.
    void VisitFields(FieldVisitor& v);
    float time = 5.0f;  ///< seconds
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Gradient colorGradient;
    float minVertexDistance = 0.1f;
    /// While false no new points are added; the old ones still fade.
    bool emitting = true;

    /// Removes every point.
    void Clear() { points_.clear(); }
    [[nodiscard]] int positionCount() const { return static_cast<int>(points_.size()); }
    /// Oldest first.
    [[nodiscard]] glm::vec3 GetPosition(int index) const { return points_.at(static_cast<std::size_t>(index)).position; }

    /// Ages the points by `dt` seconds and adds the object's position when due.
    void Step(float dt);

    [[nodiscard]] Bounds bounds() const override;
    [[nodiscard]] const Mesh* PrepareDraw(const Camera& camera, glm::mat4& model) override;

protected:
    void LateUpdate() override;

private:
    struct Point {
        glm::vec3 position;
        float age;
    };
    std::vector<Point> points_;
    ScratchMesh ribbon_;
};

} // namespace engine
