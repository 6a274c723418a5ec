/*
 * Draws a sprite as a single quad whose four vertices carry the same low and high edge thresholds
 * in their second texture coordinate. EdgeBand derives that pair from the sprite, the drawn
 * rectangle and the canvas scale, and OnPopulateMesh writes it into the mesh, so the values are as
 * old as the last rebuild.
 */
#include "ui/SdfImage.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Sprite.h"
#include "engine/resources/Fields.h"

void SdfImage::VisitFields(engine::FieldVisitor& v) {
    engine::UIImage::VisitFields(v);
    engine::Field(v, "antiAliasScale", antiAliasScale);
}

glm::vec2 SdfImage::EdgeBand() const {
    const glm::vec4 d = GetDrawingDimensions(preserveAspect);
    const glm::vec4 p = sprite ? sprite->padding() : glm::vec4(0.0f);
    const glm::vec2 s = sprite ? sprite->size() : glm::vec2(0.0f);
    const float spriteDiagonal = glm::length(glm::vec2(s.x - p.x - p.z, s.y - p.y - p.w));
    const float drawnDiagonal = glm::length(glm::vec2(d.z - d.x, d.w - d.y));
    const engine::Canvas* c = canvas();
    const float scale = (c ? c->scaleFactor() : 1.0f) * antiAliasScale;
    const float denominator = drawnDiagonal * scale;
    // Half the band's width, growing as the shape is drawn smaller. With a scale of 1, a sprite
    // diagonal of 100 drawn at 100 gives 0.125, so the band is 0.375 to 0.625; drawn at 10 it
    // would be 1.25 and is capped at 0.49. A zero drawn size or scale takes the cap instead of
    // dividing.
    const float w = denominator > 0 ? std::min(aaMax, spriteDiagonal * softness / denominator) : aaMax;
    return {edge - w, edge + w};
}

void SdfImage::WriteMeshInputs(engine::MeshInputs& in) const {
    engine::UIImage::WriteMeshInputs(in);
    in.Add(antiAliasScale);  // the canvas's scale factor is compared by the canvas
}

void SdfImage::OnPopulateMesh(engine::VertexHelper& vh) {
    // Without a sprite there are no outer texture coordinates to read, so the base image builds
    // the mesh.
    if (!sprite) {
        engine::UIImage::OnPopulateMesh(vh);
        return;
    }
    vh.Clear();
    const glm::vec4 d = GetDrawingDimensions(preserveAspect);
    const glm::vec4 uv = sprite->outerUV();
    const glm::vec2 band = EdgeBand();
    const engine::Color c = color();
    vh.AddVert({d.x, d.y, 0}, c, {uv.x, uv.y}, band, s_DefaultNormal, s_DefaultTangent);
    vh.AddVert({d.x, d.w, 0}, c, {uv.x, uv.w}, band, s_DefaultNormal, s_DefaultTangent);
    vh.AddVert({d.z, d.w, 0}, c, {uv.z, uv.w}, band, s_DefaultNormal, s_DefaultTangent);
    vh.AddVert({d.z, d.y, 0}, c, {uv.z, uv.y}, band, s_DefaultNormal, s_DefaultTangent);
    // Both triangles share the diagonal from vertex 0 to vertex 2 and wind the same way.
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}
