#pragma once

#include <memory>

#include "engine/canvas/Graphic.h"
#include "engine/math/Rect.h"
#include "engine/resources/Serializable.h"

namespace engine {

class Texture;

/// Draws a whole texture (a picture, a render texture) with its own texture rectangle.
class RawImage final : public Serializable<RawImage, Graphic> {
public:
    ~RawImage() override;
    void VisitFields(FieldVisitor& v);

    std::shared_ptr<Texture> texture;
    /// The part of the texture shown, in texture coordinates (beyond 0..1 repeats or clamps).
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    [[nodiscard]] const Texture* mainTexture() const override { return texture.get(); }
    void OnPopulateMesh(VertexHelper& vh) override;
    void WriteMeshInputs(MeshInputs& in) const override;
};

} // namespace engine
