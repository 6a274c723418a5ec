#pragma once

#include <vector>

#include "engine/resources/Serializable.h"
#include "engine/math/Gradient.h"
#include "engine/render/Renderer.h"

namespace engine {

/// A camera-facing ribbon through a list of points, in world space or in the object's space.
class LineRenderer final : public Serializable<LineRenderer, Renderer> {
public:
    /// "positions", "useWorldSpace", "loop", "startWidth", "endWidth" and the renderer fields.
    void VisitFields(FieldVisitor& v);
    bool useWorldSpace = true;
    /// Joins the last point back to the first.
    bool loop = false;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Gradient colorGradient;

    void SetPositions(std::vector<glm::vec3> positions) { positions_ = std::move(positions); }
    [[nodiscard]] const std::vector<glm::vec3>& positions() const { return positions_; }
    [[nodiscard]] int positionCount() const { return static_cast<int>(positions_.size()); }

    [[nodiscard]] Bounds bounds() const override;
    [[nodiscard]] const Mesh* PrepareDraw(const Camera& camera, glm::mat4& model) override;

private:
    [[nodiscard]] std::vector<glm::vec3> WorldPoints() const;
    std::vector<glm::vec3> positions_;
    ScratchMesh ribbon_;
};

} // namespace engine
