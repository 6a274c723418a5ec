#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/canvas/UIImage.h"
#include "engine/resources/Serializable.h"

/// An interface image whose sprite is a signed-distance-field shape: one quad with the edge
/// band (0.5 ± w) in the second texture coordinate, w sized so the edge stays about one sprite
/// pixel soft at any on-screen size (at most 0.49).
class SdfImage : public engine::Serializable<SdfImage, engine::UIImage> {
public:
    void VisitFields(engine::FieldVisitor& v);

    static constexpr float softness = 0.125f;
    static constexpr float edge = 0.5f;
    static constexpr float aaMax = 0.49f;
    static constexpr glm::vec3 s_DefaultNormal{0, 0, -1};
    static constexpr glm::vec4 s_DefaultTangent{1, 0, 0, -1};

    /// Divides the edge band.
    float antiAliasScale = 1;

    /// The edge band (low, high) for the current rectangle and canvas scale.
    [[nodiscard]] glm::vec2 EdgeBand() const;
    void OnPopulateMesh(engine::VertexHelper& vh) override;
    void WriteMeshInputs(engine::MeshInputs& in) const override;
};
