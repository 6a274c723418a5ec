#pragma once

#include <memory>

#include <glm/vec4.hpp>

#include "engine/canvas/Graphic.h"
#include "engine/resources/Serializable.h"

namespace engine {

class Sprite;

/// Draws a sprite (or a plain colour without one) in its rect: stretched, nine-sliced, or
/// partly filled (a bar or a clock hand's sweep).
class UIImage : public Serializable<UIImage, Graphic> {
public:
    ~UIImage() override;
    enum class Type { Simple = 0, Sliced = 1, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    /// Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90 0 bottom
    /// left, 1 top left, 2 top right, 3 bottom right; Radial180 and Radial360 0 bottom,
    /// 1 right, 2 top, 3 left.

    void VisitFields(FieldVisitor& v);

    std::shared_ptr<Sprite> sprite;
    /// Content files call it "imageType" (their "type" names the component).
    Type type = Type::Simple;
    /// Keeps the sprite's aspect inside the rect (simple and filled).
    bool preserveAspect = false;
    /// Sliced: draws the middle part.
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Radial360;
    /// 0..1 (clamped when drawn).
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    int fillOrigin = 0;

    [[nodiscard]] const Texture* mainTexture() const override;
    void OnPopulateMesh(VertexHelper& vh) override;
    void WriteMeshInputs(MeshInputs& in) const override;
    /// The drawing rectangle (x min, y min, x max, y max) in local units: the rect, less the
    /// sprite's padding, fitted to the sprite's aspect when `shouldPreserveAspect`.
    [[nodiscard]] glm::vec4 GetDrawingDimensions(bool shouldPreserveAspect) const;
    /// Sizes the rect to the sprite's pixels (at 100 pixels per unit being one canvas unit).
    void SetNativeSize();

private:
    void PopulateSimple(VertexHelper& vh) const;
    void PopulateSliced(VertexHelper& vh) const;
    void PopulateFilled(VertexHelper& vh) const;
};

} // namespace engine
