/*
 * Gives a canvas graphic its default quad, its hit test and its cross-fade tint. The fade is a
 * small state machine: CrossFadeColor sets its ends and length, Update moves tint_ along, and a
 * fadeDuration_ of 0 means that no fade runs. The tint stays out of the mesh inputs, so fading
 * does not change them.
 */
#include "engine/canvas/Graphic.h"

#include <algorithm>
#include <stdexcept>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

namespace engine {

void Graphic::VisitFields(FieldVisitor& v) {
    Field(v, "color", color_);
    Field(v, "raycastTarget", raycastTarget);
}

RectTransform& Graphic::rectTransform() const {
    auto* rect = gameObject().GetComponent<RectTransform>();
    if (!rect) throw std::logic_error("graphic on '" + name() + "' has no RectTransform");
    return *rect;
}

Canvas* Graphic::canvas() const { return Canvas::Of(gameObject()); }

Rect Graphic::GetPixelAdjustedRect() const { return rectTransform().rect(); }

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Rect r = GetPixelAdjustedRect();
    const UIVertex quad[4] = {
        {{r.xMin(), r.yMin(), 0}, color_, {0, 0}},
        {{r.xMin(), r.yMax(), 0}, color_, {0, 1}},
        {{r.xMax(), r.yMax(), 0}, color_, {1, 1}},
        {{r.xMax(), r.yMin(), 0}, color_, {1, 0}},
    };
    vh.AddUIVertexQuad(quad);
}

void Graphic::WriteMeshInputs(MeshInputs& in) const { in.Add(color_); }

bool Graphic::Raycast(glm::vec2 screenPoint, const Camera* camera) const {
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, camera);
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha) {
    Color to = target;
    // Keeps the alpha of this moment as the end value, so a running alpha fade stops here.
    if (!useAlpha) to.a = tint_.a;
    if (duration <= 0.0f) {
        tint_ = tintFrom_ = tintTo_ = to;
        fadeDuration_ = 0.0f;
        return;
    }
    // Starting from the current tint lets a new fade interrupt another without a jump.
    tintFrom_ = tint_;
    tintTo_ = to;
    fadeTime_ = 0.0f;
    fadeDuration_ = duration;
    fadeUnscaled_ = ignoreTimeScale;
}

void Graphic::Update() {
    if (fadeDuration_ <= 0.0f) return;
    fadeTime_ += static_cast<float>(fadeUnscaled_ ? Time::unscaledDeltaTime() : Time::deltaTime());
    // A 0.5 s fade is halfway at 0.25 s; the cap makes a long frame end exactly on the target.
    const float t = std::min(1.0f, fadeTime_ / fadeDuration_);
    tint_ = Color::Lerp(tintFrom_, tintTo_, t);
    if (t >= 1.0f) fadeDuration_ = 0.0f;
}

Graphic::~Graphic() = default;

} // namespace engine
