/*
 * Builds the mesh of an image as one quad, nine slices or a partial fill, chosen by type.
 * OnPopulateMesh clears the mesh and picks the builder; without a sprite the base class fills it
 * instead, which is why the builders use sprite unchecked. GetDrawingDimensions gives the simple
 * and filled modes their rect, less the sprite's padding, while slicing uses the whole rect. Fills
 * map UVs against the full drawing rect, so a partial fill uncovers the picture rather than
 * squeezing it.
 */
#include "engine/canvas/UIImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/trigonometric.hpp>

#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Fields.h"

namespace engine {
namespace {
// Maps p to the same fraction of uv that it has in rect. The 1e-6 floor avoids division by zero in
// a flat rect.
glm::vec2 UvAt(glm::vec4 rect, glm::vec4 uv, glm::vec2 p) {
    const glm::vec2 t{(p.x - rect.x) / std::max(1e-6f, rect.z - rect.x), (p.y - rect.y) / std::max(1e-6f, rect.w - rect.y)};
    return {uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y};
}

/// Distance along `d` from `c` (inside or on the rect) to where the ray leaves the rect.
float ExitDistance(glm::vec4 r, glm::vec2 c, glm::vec2 d) {
    // The nearest side hit wins. A component near 0 is skipped instead of divided by. From (0, 0)
    // in a rect from (-2, -1) to (2, 1), direction (1, 0) gives 2.
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (r.z - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.x - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.w - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.y - c.y) / d.y);
    return std::max(0.0f, t);
}

glm::vec2 Direction(float degrees) { return {std::cos(glm::radians(degrees)), std::sin(glm::radians(degrees))}; }

/// The angle from `start` to `angle` walking in `sign` (+1 counter-clockwise), in [0, 360).
float SweepOf(float start, float angle, float sign) {
    float a = (angle - start) * sign;
    // fmod keeps the sign, so negative results are lifted by 360. Clockwise from 90, the angle 180
    // gives (180 - 90) * -1 = -90, hence 270.
    a = std::fmod(a, 360.0f);
    return a < 0.0f ? a + 360.0f : a;
}
} // namespace

void UIImage::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    Field(v, "sprite", sprite);
    Field(v, "imageType", type);  // "type" names the component in content files
    Field(v, "preserveAspect", preserveAspect);
    Field(v, "fillCenter", fillCenter);
    Field(v, "fillMethod", fillMethod);
    Field(v, "fillAmount", fillAmount);
    Field(v, "fillClockwise", fillClockwise);
    Field(v, "fillOrigin", fillOrigin);
}

const Texture* UIImage::mainTexture() const { return sprite ? sprite->texture().get() : nullptr; }

glm::vec4 UIImage::GetDrawingDimensions(bool shouldPreserveAspect) const {
    const glm::vec4 padding = sprite ? sprite->padding() : glm::vec4(0.0f);
    const glm::vec2 size = sprite ? sprite->size() : glm::vec2(0.0f);
    Rect r = GetPixelAdjustedRect();
    const float w = std::round(size.x);
    const float h = std::round(size.y);
    // Padding becomes fractions of the sprite: left 10 and right 20 on a width of 100 give 0.1 and
    // 0.8.
    const glm::vec4 v = w > 0 && h > 0 ? glm::vec4(padding.x / w, padding.y / h, (w - padding.z) / w, (h - padding.w) / h)
                                       : glm::vec4(0, 0, 1, 1);
    if (shouldPreserveAspect && size.x > 0 && size.y > 0) {
        const float aspect = size.x / size.y;
        const glm::vec2 pivot = rectTransform().pivot();
        // The side with room to spare shrinks, and the pivot shares out the gap. A 200 x 100
        // sprite in a 100 x 100 rect gets height 50, and pivot 0.5 moves it up 25.
        if (aspect > r.width / r.height) {
            const float old = r.height;
            r.height = r.width / aspect;
            r.y += (old - r.height) * pivot.y;
        } else {
            const float old = r.width;
            r.width = aspect * r.height;
            r.x += (old - r.width) * pivot.x;
        }
    }
    return {r.x + r.width * v.x, r.y + r.height * v.y, r.x + r.width * v.z, r.y + r.height * v.w};
}

void UIImage::SetNativeSize() {
    if (!sprite) return;
    const glm::vec2 size = sprite->size() * (100.0f / sprite->pixelsPerUnit());
    RectTransform& rect = rectTransform();
    // Joining the anchors makes the size delta the size itself, whatever the parent's size.
    rect.SetAnchorMax(rect.anchorMin());
    rect.SetSizeDelta(size);
}

void UIImage::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    if (!sprite) {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    switch (type) {
    case Type::Simple: PopulateSimple(vh); break;
    case Type::Sliced: PopulateSliced(vh); break;
    case Type::Filled: PopulateFilled(vh); break;
    }
}

void UIImage::WriteMeshInputs(MeshInputs& in) const {
    Graphic::WriteMeshInputs(in);
    in.Add(sprite.get());  // sprites do not change once made
    in.Add(type);
    in.Add(preserveAspect);
    in.Add(fillCenter);
    in.Add(fillMethod);
    in.Add(fillAmount);
    in.Add(fillClockwise);
    in.Add(fillOrigin);
}

void UIImage::PopulateSimple(VertexHelper& vh) const {
    const glm::vec4 d = GetDrawingDimensions(preserveAspect);
    const glm::vec4 uv = sprite->outerUV();
    const UIVertex quad[4] = {
        {{d.x, d.y, 0}, color(), {uv.x, uv.y}},
        {{d.x, d.w, 0}, color(), {uv.x, uv.w}},
        {{d.z, d.w, 0}, color(), {uv.z, uv.w}},
        {{d.z, d.y, 0}, color(), {uv.z, uv.y}},
    };
    vh.AddUIVertexQuad(quad);
}

void UIImage::PopulateSliced(VertexHelper& vh) const {
    const Rect r = GetPixelAdjustedRect();
    const float unit = 100.0f / sprite->pixelsPerUnit();
    glm::vec4 border = sprite->border() * unit;
    // Borders wider than the rect shrink in proportion, so opposite corners never overlap.
    const float sx = border.x + border.z > r.width ? r.width / (border.x + border.z) : 1.0f;
    const float sy = border.y + border.w > r.height ? r.height / (border.y + border.w) : 1.0f;
    // With borders of 30 and 30 in a width of 40, both shrink to 20, leaving no middle column.
    border *= glm::vec4(sx, sy, sx, sy);
    const float xs[4] = {r.xMin(), r.xMin() + border.x, r.xMax() - border.z, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + border.y, r.yMax() - border.w, r.yMax()};
    const glm::vec4 outer = sprite->outerUV();
    const glm::vec4 inner = sprite->innerUV();
    const float us[4] = {outer.x, inner.x, inner.z, outer.z};
    const float vs[4] = {outer.y, inner.y, inner.w, outer.w};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            if (xs[i + 1] - xs[i] <= 0.0f || ys[j + 1] - ys[j] <= 0.0f) continue;
            const UIVertex quad[4] = {
                {{xs[i], ys[j], 0}, color(), {us[i], vs[j]}},
                {{xs[i], ys[j + 1], 0}, color(), {us[i], vs[j + 1]}},
                {{xs[i + 1], ys[j + 1], 0}, color(), {us[i + 1], vs[j + 1]}},
                {{xs[i + 1], ys[j], 0}, color(), {us[i + 1], vs[j]}},
            };
            vh.AddUIVertexQuad(quad);
        }
}

void UIImage::PopulateFilled(VertexHelper& vh) const {
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    glm::vec4 d = GetDrawingDimensions(preserveAspect);
    const glm::vec4 uv = sprite->outerUV();
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        glm::vec4 cut = d;
        if (fillMethod == FillMethod::Horizontal) {
            // Origin 1 keeps the right end, otherwise the left: from 0 to 200 at 0.25, that is 150
            // to 200 or 0 to 50.
            if (fillOrigin == 1) cut.x = d.z - (d.z - d.x) * amount;
            else cut.z = d.x + (d.z - d.x) * amount;
        } else {
            if (fillOrigin == 1) cut.y = d.w - (d.w - d.y) * amount;
            else cut.w = d.y + (d.w - d.y) * amount;
        }
        const glm::vec2 c[4] = {{cut.x, cut.y}, {cut.x, cut.w}, {cut.z, cut.w}, {cut.z, cut.y}};
        UIVertex quad[4];
        for (int i = 0; i < 4; ++i) quad[i] = {{c[i], 0}, color(), UvAt(d, uv, c[i])};
        vh.AddUIVertexQuad(quad);
        return;
    }
    // Radial fills: a fan from the centre of the sweep over the drawing rect's outline.
    glm::vec2 centre{(d.x + d.z) * 0.5f, (d.y + d.w) * 0.5f};
    float range = 360.0f, start = 0.0f, sign = -1.0f;
    const int origin = fillOrigin & 3;
    if (fillMethod == FillMethod::Radial360) {
        // Angles run counter-clockwise from the right, so origins 0 to 3 start at bottom, right,
        // top and left.
        static constexpr float kStart[4] = {270.0f, 0.0f, 90.0f, 180.0f};
        start = kStart[origin];
        sign = fillClockwise ? -1.0f : 1.0f;
    } else {
        range = fillMethod == FillMethod::Radial180 ? 180.0f : 90.0f;
        float low = 0.0f;
        if (fillMethod == FillMethod::Radial180) {
            // The low end of the half turn that faces into the rect: from the middle of the bottom
            // edge, that is 0 to 180 degrees. The order must match mids.
            static constexpr float kLow[4] = {0.0f, 90.0f, 180.0f, 270.0f};
            low = kLow[origin];
            const glm::vec2 mids[4] = {{centre.x, d.y}, {d.z, centre.y}, {centre.x, d.w}, {d.x, centre.y}};
            centre = mids[origin];
        } else {
            static constexpr float kLow[4] = {0.0f, 270.0f, 180.0f, 90.0f};
            low = kLow[origin];
            const glm::vec2 corners[4] = {{d.x, d.y}, {d.x, d.w}, {d.z, d.w}, {d.z, d.y}};
            centre = corners[origin];
        }
        sign = fillClockwise ? -1.0f : 1.0f;
        // A clockwise fill starts at the high end and walks down, so both directions cover the
        // same span when full.
        start = fillClockwise ? low + range : low;
    }
    const float sweep = range * amount;
    std::vector<std::pair<float, glm::vec2>> outline;
    auto onOutline = [&](float along) {
        const glm::vec2 dir = Direction(start + sign * along);
        return centre + dir * ExitDistance(d, centre, dir);
    };
    outline.emplace_back(0.0f, onOutline(0.0f));
    const glm::vec2 corners[4] = {{d.x, d.y}, {d.x, d.w}, {d.z, d.w}, {d.z, d.y}};
    for (const glm::vec2& corner : corners) {
        const glm::vec2 to = corner - centre;
        // In a 90-degree fill the centre is itself a corner, and that corner has no direction from
        // it.
        if (glm::dot(to, to) < 1e-8f) continue;
        const float along = SweepOf(start, glm::degrees(std::atan2(to.y, to.x)), sign);
        // Corners strictly inside the sweep bend the outline round the rect; the ends have their
        // own points. In a square with Radial360, origin 0, clockwise and amount 0.5, start is 270
        // and sweep 180: the left corners at 45 and 135 join, the right ones at 225 and 315 do
        // not.
        if (along > 1e-4f && along < sweep - 1e-4f) outline.emplace_back(along, corner);
    }
    outline.emplace_back(sweep, onOutline(sweep));
    // Corners were tested in a fixed order, but the fan needs them in order along the sweep.
    std::sort(outline.begin(), outline.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const int hub = vh.currentVertCount();
    vh.AddVert({centre, 0}, color(), UvAt(d, uv, centre));
    for (const auto& [along, p] : outline) vh.AddVert({p, 0}, color(), UvAt(d, uv, p));
    // n outline points give n - 1 triangles around the hub. A full circle needs no closing one, as
    // its last point falls on the first.
    for (int i = 0; i + 1 < static_cast<int>(outline.size()); ++i) vh.AddTriangle(hub, hub + 1 + i, hub + 2 + i);
}

UIImage::~UIImage() = default;

} // namespace engine
