/*
 * Draws a string as quads, one per glyph, from a font atlas. Awake swaps a key for its display
 * text; OnPopulateMesh lays the text out, bakes glyphs at their on-screen pixel size and scales
 * the quads back to local units. It also records the font and atlas size it used, which
 * mainTexture reads, so the texture matches the UVs in the mesh. The preferred-size queries use
 * the same settings but leave the stored layout alone.
 */
#include "engine/canvas/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Font.h"
#include "engine/canvas/RectTransform.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Fields.h"

namespace engine {

void Text::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    Field(v, "text", text_);
    Field(v, "font", font);
    Field(v, "fontSize", settings.fontSize);
    Field(v, "lineSpacing", settings.lineSpacing);
    Field(v, "alignment", settings.alignment);
    Field(v, "horizontalOverflow", settings.horizontalOverflow);
    Field(v, "verticalOverflow", settings.verticalOverflow);
    Field(v, "resizeTextForBestFit", settings.bestFit);
    Field(v, "resizeTextMinSize", settings.minSize);
    Field(v, "resizeTextMaxSize", settings.maxSize);
    Field(v, "supportRichText", supportRichText);
}

void Text::Awake() {
    Graphic::Awake();
    // Searching back from position 0 only tests the prefix. The key is replaced once, here; a key
    // passed to SetText later is drawn as it stands.
    if (resolveKey && text_.rfind(KEY_PREFIX, 0) == 0) text_ = resolveKey(text_);
}

std::shared_ptr<Font> Text::usedFont() const { return font ? font : Font::Default(); }

const TextGenerator& Text::generator() {
    if (auto f = usedFont()) generator_.Populate(text_, *f, settings, GetPixelAdjustedRect());
    return generator_;
}

float Text::preferredWidth() const {
    auto f = usedFont();
    return f ? TextGenerator::PreferredSize(text_, *f, settings, 0.0f).x : 0.0f;
}

float Text::preferredHeight() const {
    auto f = usedFont();
    if (!f) return 0.0f;
    // A width of 0 tells PreferredSize not to wrap, so an overflowing text is measured by its '\n'
    // lines alone.
    const float wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap ? GetPixelAdjustedRect().width : 0.0f;
    return TextGenerator::PreferredSize(text_, *f, settings, wrap).y;
}

const Texture* Text::mainTexture() const {
    return drawnFont_ && atlasSize_ > 0 ? drawnFont_->Atlas(atlasSize_).get() : nullptr;
}

// Whatever the layout reads must be added here, or a change to it would leave the old mesh in
// place. supportRichText is left out because it does not affect the mesh.
void Text::WriteMeshInputs(MeshInputs& in) const {
    Graphic::WriteMeshInputs(in);
    in.Add(std::string_view(text_));
    in.Add(font.get());  // null: the default font
    in.Add(settings.fontSize);
    in.Add(settings.lineSpacing);
    in.Add(settings.alignment);
    in.Add(settings.horizontalOverflow);
    in.Add(settings.verticalOverflow);
    in.Add(settings.bestFit);
    in.Add(settings.minSize);
    in.Add(settings.maxSize);
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    drawnFont_ = usedFont();
    // Without a font the mesh stays empty and mainTexture returns null.
    if (!drawnFont_) return;
    // Baked glyphs keep their place in the atlas, so a kept mesh stays right.
    const Canvas* c = canvas();
    const float screenScale = c ? const_cast<Canvas*>(c)->rootCanvas().scaleFactor() : 1.0f;
    generator_.Populate(text_, *drawnFont_, settings, GetPixelAdjustedRect());
    const TextGenerator& layout = generator_;
    // Bake at the size the text has on screen so glyphs stay sharp at any scale factor.
    atlasSize_ = std::max(1, static_cast<int>(std::lround(layout.fontSizeUsed() * screenScale)));
    // With layout size 14 and screen scale 1.5 the atlas size is 21, and toLocal = 14 / 21 shrinks
    // a 21-pixel box back to 14 units.
    const float toLocal = layout.fontSizeUsed() / static_cast<float>(atlasSize_);
    for (const auto& ch : layout.characters()) {
        const Font::Glyph g = drawnFont_->GetGlyph(ch.face, ch.glyph, atlasSize_);
        if (!g.present) continue;
        const glm::vec4 b = g.box * toLocal;
        const glm::vec2 p = ch.pen;
        const UIVertex quad[4] = {
            {{p.x + b.x, p.y + b.y, 0}, color(), {g.uv.x, g.uv.y}},
            {{p.x + b.x, p.y + b.w, 0}, color(), {g.uv.x, g.uv.w}},
            {{p.x + b.z, p.y + b.w, 0}, color(), {g.uv.z, g.uv.w}},
            {{p.x + b.z, p.y + b.y, 0}, color(), {g.uv.z, g.uv.y}},
        };
        vh.AddUIVertexQuad(quad);
    }
    (void)drawnFont_->Atlas(atlasSize_);  // uploads the glyphs baked just now
}

Text::~Text() = default;

} // namespace engine
