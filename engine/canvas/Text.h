#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/canvas/Graphic.h"
#include "engine/canvas/TextGenerator.h"
#include "engine/resources/Serializable.h"

namespace engine {

class Font;

/// A text in its rect, drawn from the font's atlas. Without a font it uses `Font::Default()`.
/// The layout (`generator()`) is made again whenever it is read; the canvas builds the mesh
/// (laying out and shaping) only when the text, font, settings, rect, colour or size on screen
/// changed. A text that content writes as "t9n:<key>" is a key: at creation it is
/// replaced by what `resolveKey` (set by the game) answers for it.
class Text final : public Serializable<Text, Graphic> {
public:
    /// Prefix of a text written in content as a translation key.
    static constexpr const char* KEY_PREFIX = "t9n:";
    /// The display text of a "t9n:<key>" text (the whole text is passed); unset: texts stay.
    static inline std::function<std::string(const std::string&)> resolveKey;

    ~Text() override;
    void VisitFields(FieldVisitor& v);

    [[nodiscard]] const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    std::shared_ptr<Font> font;
    TextSettings settings;
    /// Accepted for content; rich-text tags are drawn as they are written.
    bool supportRichText = false;

    /// The font drawn with (the default when `font` is unset); null when none can be loaded.
    [[nodiscard]] std::shared_ptr<Font> usedFont() const;
    /// The laid-out lines and characters for the current rect.
    [[nodiscard]] const TextGenerator& generator();
    /// Width and height the text needs unwrapped (width) and wrapped to its rect (height).
    [[nodiscard]] float preferredWidth() const;
    [[nodiscard]] float preferredHeight() const;

    [[nodiscard]] const Texture* mainTexture() const override;
    void OnPopulateMesh(VertexHelper& vh) override;
    void WriteMeshInputs(MeshInputs& in) const override;

protected:
    void Awake() override;

private:
    std::string text_;
    TextGenerator generator_;
    /// The pixel size of the atlas drawn from: the size on screen.
    int atlasSize_ = 0;
    std::shared_ptr<Font> drawnFont_;
};

} // namespace engine
