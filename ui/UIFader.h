#pragma once

#include <functional>
#include <optional>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/resources/Serializable.h"

namespace engine {
class UIImage;
}
class TweenSet;

/// A tween-driven overlay: the `TweenSet` and the interface image on its own object cover the
/// view (fade out) or uncover it (fade in).
class UIFader : public engine::Serializable<UIFader> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    /// Tweens the overlay in over the view, in `colour` (default: the image's first colour).
    void FadeOut(std::function<void()> callback = {}, std::optional<engine::Color> colour = std::nullopt);
    /// Tweens the overlay away.
    void FadeIn(std::function<void()> callback = {}, std::optional<engine::Color> colour = std::nullopt);
    /// Fades out; then `fadeOutCallback` (when given) gets a continuation that runs the fade-in
    /// with `colour` and `fadeInCallback`, so a caller can work while the view is covered.
    void FadeOutIn(std::function<void(std::function<void()>)> fadeOutCallback, std::function<void()> fadeInCallback = {},
                   std::optional<engine::Color> colour = std::nullopt);

    [[nodiscard]] const engine::Color& defaultColour() const { return defaultColour_; }

protected:
    void Awake() override { Init(); }

private:
    void Init();
    void Tint(const std::optional<engine::Color>& colour);
    engine::Ref<TweenSet> tween_;
    engine::Ref<engine::UIImage> image_;
    engine::Color defaultColour_ = engine::Color::black();
    bool hasInit_ = false;
};
