#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "skater/CrashEffect.h"

namespace engine {
class UIImage;
}
class TweenScale;

/// The icon and radial timer of the post-crash effect that runs: the child of "Timer/Icons"
/// named after the effect shows, "Timer/Radial" empties as the effect runs, and the object's
/// scale tween plays once it is over. Without an effect the object switches itself off.
class UICrashEffect : public engine::Serializable<UICrashEffect> {
public:
    /// The effect the icon shows; written when an effect starts, reset when the icon goes off.
    static inline CrashEffect::Type activeType = CrashEffect::Type::None;

    engine::Ref<engine::UIImage> timerFill;
    engine::Ref<TweenScale> tween;

    void VisitFields(engine::FieldVisitor&) {}

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override { activeType = CrashEffect::Type::None; }
};
