/*
 * Covers the view with a tinted image and uncovers it again through a TweenSet. FadeOut and FadeIn
 * both initialise, tint, snap to the opposite state and then tween, while FadeOutIn chains the two
 * through a continuation.
 */
#include "ui/UIFader.h"

#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "ui/TweenSet.h"

void UIFader::Init() {
    // A fade may come before Awake. The guard keeps a later call from reading a tinted image as
    // the default colour.
    if (hasInit_) return;
    hasInit_ = true;
    tween_ = gameObject().GetComponent<TweenSet>();
    image_ = gameObject().GetComponent<engine::UIImage>();
    if (image_) defaultColour_ = image_->color();
}

void UIFader::Tint(const std::optional<engine::Color>& colour) {
    if (engine::UIImage* image = image_.get()) image->SetColor(colour.value_or(defaultColour_));
}

void UIFader::FadeOut(std::function<void()> callback, std::optional<engine::Color> colour) {
    Init();
    Tint(colour);
    if (TweenSet* set = tween_.get()) {
        set->HideImmediate();
        set->Show(std::move(callback));
    } else if (callback) {
        // Without a tween set the callback runs at once, so a chained fade still continues.
        callback();
    }
}

void UIFader::FadeIn(std::function<void()> callback, std::optional<engine::Color> colour) {
    Init();
    Tint(colour);
    if (TweenSet* set = tween_.get()) {
        set->ShowImmediate();
        set->Hide(std::move(callback));
    } else if (callback) {
        callback();
    }
}

void UIFader::FadeOutIn(std::function<void(std::function<void()>)> fadeOutCallback, std::function<void()> fadeInCallback,
                        std::optional<engine::Color> colour) {
    FadeOut([this, fadeOutCallback = std::move(fadeOutCallback), fadeInCallback = std::move(fadeInCallback), colour]() mutable {
        // The caller may keep this continuation and run it late, so it holds a Ref and checks it
        // instead of using a bare pointer.
        auto fadeIn = [self = engine::Ref<UIFader>(this), fadeInCallback, colour] {
            if (self) self->FadeIn(fadeInCallback, colour);
        };
        if (fadeOutCallback) fadeOutCallback(fadeIn);
        else fadeIn();
    });
}
