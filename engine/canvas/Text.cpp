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
    const float wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap ? GetPixelAdjustedRect().width : 0.0f;
    return TextGenerator::PreferredSize(text_, *f, settings, wrap).y;
}

const Texture* Text::mainTexture() const {
    return drawnFont_ && atlasSize_ > 0 ? drawnFont_->Atlas(atlasSize_).get() : nullptr;
}

namespace {
bool SameSettings(const TextSettings& a, const TextSettings& b) {
    return a.fontSize == b.fontSize && a.lineSpacing == b.lineSpacing && a.alignment == b.alignment &&
           a.horizontalOverflow == b.horizontalOverflow && a.verticalOverflow == b.verticalOverflow &&
           a.bestFit == b.bestFit && a.minSize == b.minSize && a.maxSize == b.maxSize;
}
bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
} // namespace

void Text::OnPopulateMesh(VertexHelper& vh) {
    drawnFont_ = usedFont();
    if (!drawnFont_) {
        vh.Clear();
        meshBuilt_ = false;
        return;
    }
    // The mesh is laid out and shaped again only when what it is made of changed: the text, the
    // font, the settings, the rect, the colour or the size on screen. Baked glyphs keep their
    // place in the atlas, so the old quads stay right.
    const Canvas* c = canvas();
    const float screenScale = c ? const_cast<Canvas*>(c)->rootCanvas().scaleFactor() : 1.0f;
    const Rect rect = GetPixelAdjustedRect();
    const MeshSource& last = meshSource_;
    if (meshBuilt_ && last.font == drawnFont_.get() && last.screenScale == screenScale && last.text == text_ &&
        SameSettings(last.settings, settings) && SameRect(last.rect, rect) && SameColor(last.color, color())) {
        vh = mesh_;
        return;
    }
    vh.Clear();
    generator_.Populate(text_, *drawnFont_, settings, rect);
    const TextGenerator& layout = generator_;
    // Bake at the size the text has on screen so glyphs stay sharp at any scale factor.
    atlasSize_ = std::max(1, static_cast<int>(std::lround(layout.fontSizeUsed() * screenScale)));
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
    mesh_ = vh;
    meshSource_ = {text_, drawnFont_.get(), settings, rect, color(), screenScale};
    meshBuilt_ = true;
}

Text::~Text() = default;

} // namespace engine
