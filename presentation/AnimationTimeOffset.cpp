/*
 * Plays the chosen animator state from the offset on every enable and again in Start, which also
 * applies the playback speed; without an animator nothing happens.
 */
#include "presentation/AnimationTimeOffset.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/resources/Fields.h"

void AnimationTimeOffset::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "randomTime", randomTime);
    engine::Field(v, "playbackSpeed", playbackSpeed);
    engine::Field(v, "layerIndex", layerIndex);
    engine::Field(v, "time", time);
    engine::Field(v, "stateName", stateName);
}

void AnimationTimeOffset::Awake() { animator = gameObject().GetComponent<engine::Animator>(); }

void AnimationTimeOffset::OnEnable() { PlayFromOffset(); }

void AnimationTimeOffset::Start() {
    PlayFromOffset();
    if (engine::Animator* a = animator.get()) a->speed = playbackSpeed;
}

void AnimationTimeOffset::PlayFromOffset() {
    // A random start is drawn anew on each call, so the one from Start replaces the one from the
    // first enable.
    if (engine::Animator* a = animator.get())
        (void)a->Play(stateName, layerIndex, randomTime ? engine::Random::value() : time);
}
