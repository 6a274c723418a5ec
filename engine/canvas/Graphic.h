#pragma once

#include "engine/canvas/DrawnMesh.h"
#include "engine/canvas/MeshInputs.h"
#include "engine/canvas/VertexHelper.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace engine {

class Camera;
class Canvas;
class FieldVisitor;
class RectTransform;
class Texture;

/// Something the canvas draws and pointers hit: a mesh in the rect of its RectTransform. The
/// canvas builds the mesh (`OnPopulateMesh`) when what it is built from (`WriteMeshInputs`)
/// changed, and keeps it otherwise, so a change shows in the frame it is made in and an
/// unchanged frame builds nothing. Graphics draw in hierarchy order (later siblings on top) and
/// take pointers top-most first. Drawn colour = vertex colour × the cross-fade tint × the canvas
/// groups' alpha × the global shader colour "globalColor".
class Graphic : public Behaviour {
public:
    ~Graphic() override;
    void VisitFields(FieldVisitor& v);

    [[nodiscard]] const Color& color() const { return color_; }
    virtual void SetColor(const Color& c) { color_ = c; }
    /// Off: pointers pass through this graphic.
    bool raycastTarget = true;

    [[nodiscard]] RectTransform& rectTransform() const;
    /// The nearest enabled canvas above, or null.
    [[nodiscard]] Canvas* canvas() const;
    /// The rect, in local units (pixel snapping is not done: the canvas draws at float precision).
    [[nodiscard]] Rect GetPixelAdjustedRect() const;
    /// The texture drawn (null: white).
    [[nodiscard]] virtual const Texture* mainTexture() const { return nullptr; }

    /// Fills `vh` with this graphic's mesh in local space. The default is a quad over the rect.
    virtual void OnPopulateMesh(VertexHelper& vh);
    /// Writes what `OnPopulateMesh` reads beyond the rect (and pivot), the canvases' scale
    /// factors, the pose, the tint and the groups' alpha, which the canvas compares itself:
    /// here the colour. A graphic whose mesh depends on more adds it after its base's inputs;
    /// anything left out would leave its mesh stale when it changes.
    virtual void WriteMeshInputs(MeshInputs& in) const;
    /// What the canvas drew for this graphic last (kept by the canvas drawer).
    [[nodiscard]] DrawnMesh& drawnMesh() { return drawn_; }
    /// True when `screenPoint` hits this graphic (inside its rect); `camera` null for overlays.
    [[nodiscard]] virtual bool Raycast(glm::vec2 screenPoint, const Camera* camera) const;

    /// Tints the graphic towards `target` over `duration` seconds (at once for 0), on top of
    /// `color`; `useAlpha` false keeps the tint's alpha.
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
    [[nodiscard]] const Color& tint() const { return tint_; }

protected:
    void Update() override;

private:
    Color color_ = Color::white();
    Color tint_ = Color::white();
    Color tintFrom_ = Color::white();
    Color tintTo_ = Color::white();
    float fadeTime_ = 0.0f;
    float fadeDuration_ = 0.0f;
    bool fadeUnscaled_ = true;
    DrawnMesh drawn_;
};

} // namespace engine
