/*
 * Gathers the tweens of its targets once in Awake and restarts them from either contact callback,
 * both going through Fire. Targets added after Awake are not picked up.
 */
#include "ui/TweenTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "ui/BaseTween.h"

void TweenTrigger::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "tweenTargets", tweenTargets);
    engine::Field(v, "cooldown", cooldown);
}

void TweenTrigger::Awake() {
    for (const engine::Ref<engine::GameObject>& object : tweenTargets) {
        if (!object) continue;
        std::vector<BaseTween*> found;
        object->GetComponents(found);
        for (BaseTween* tween : found) tweens_.emplace_back(tween);
    }
}

void TweenTrigger::Fire() {
    const float now = engine::Time::time();
    // With a cooldown of 0.5 and a last fire at 2.0, a call at 2.4 is refused and one at 2.5
    // passes. Refused calls leave lastFireTime alone, so they do not extend the wait.
    if (now < lastFireTime + cooldown) return;
    lastFireTime = now;
    for (const engine::Ref<BaseTween>& tween : tweens_)
        if (tween) tween->ResetAndPlay(true);
}

void TweenTrigger::OnCollisionEnter(const engine::Collision&) { Fire(); }

void TweenTrigger::OnTriggerEnter(engine::Collider&) { Fire(); }
