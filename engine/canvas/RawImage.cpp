/*
 * Draws one quad over the pixel-adjusted rect, with texture coordinates taken corner by corner
 * from `uvRect`, which also counts as a mesh input.
 */
#include "engine/canvas/RawImage.h"

#include "engine/render/Texture.h"
#include "engine/resources/Fields.h"

namespace engine {

void RawImage::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    Field(v, "texture", texture);
    glm::vec4 uv{uvRect.x, uvRect.y, uvRect.width, uvRect.height};  // [x, y, width, height]
    Field(v, "uvRect", uv);
    // The visitor works on the local `uv`, so a value it writes reaches `uvRect` only through this
    // copy back.
    uvRect = {uv.x, uv.y, uv.z, uv.w};
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Rect r = GetPixelAdjustedRect();
    const Rect u = uvRect;
    const UIVertex quad[4] = {
        {{r.xMin(), r.yMin(), 0}, color(), {u.xMin(), u.yMin()}},
        {{r.xMin(), r.yMax(), 0}, color(), {u.xMin(), u.yMax()}},
        {{r.xMax(), r.yMax(), 0}, color(), {u.xMax(), u.yMax()}},
        {{r.xMax(), r.yMin(), 0}, color(), {u.xMax(), u.yMin()}},
    };
    vh.AddUIVertexQuad(quad);
}

void RawImage::WriteMeshInputs(MeshInputs& in) const {
    Graphic::WriteMeshInputs(in);
    // OnPopulateMesh bakes `uvRect` into the vertices, so it belongs among the inputs.
    in.Add(uvRect);
}

RawImage::~RawImage() = default;

} // namespace engine
