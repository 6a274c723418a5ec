/*
 * Drives a particle system's start colour and its play state from the skater's speed once per
 * frame. Awake takes the colour from the system, and Update then changes only its alpha, so the
 * authored tint is kept. Below `speedStart`, or with the game not in play, the system is stopped
 * once and later frames return early.
 */
#include "presentation/StreakController.h"

#include <algorithm>

#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Fields.h"
#include "skater/SkateController.h"
#include "skater/Skater.h"

namespace {

// Tuning curves as content writes them.
struct Key {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
    void VisitFields(engine::FieldVisitor& v) {
        engine::Field(v, "time", time);
        engine::Field(v, "value", value);
        engine::Field(v, "inTangent", inTangent);
        engine::Field(v, "outTangent", outTangent);
    }
};

} // namespace

void StreakController::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "speedStart", speedStart);
    engine::Field(v, "speedEnd", speedEnd);
    engine::Field(v, "maxAlpha", maxAlpha);
    std::vector<Key> keys;
    engine::Field(v, "alphaCurve", keys);
    // Without any keys in the content, the curve already in `alphaCurve` stays, by default the
    // straight line from 0 to 1.
    if (!keys.empty()) {
        std::vector<engine::Keyframe> frames;
        for (const Key& k : keys) frames.push_back({k.time, k.value, k.inTangent, k.outTangent});
        alphaCurve.SetKeys(std::move(frames));
    }
}

void StreakController::Awake() {
    pSystem_ = gameObject().GetComponent<engine::ParticleSystem>();
    if (pSystem_) currentColour = pSystem_->main.startColor.color;
}

float StreakController::AlphaFor(float speedFactor) const {
    const float span = speedEnd - speedStart;
    // With a start of 0.5 and an end of 1, a speed of 0.75 gives t = 0.5. Equal bounds would
    // divide by zero, so they count as the full end of the curve.
    const float t = span != 0 ? std::clamp((speedFactor - speedStart) / span, 0.0f, 1.0f) : 1.0f;
    return maxAlpha * alphaCurve.Evaluate(t);
}

void StreakController::Update() {
    engine::ParticleSystem* system = pSystem_.get();
    if (!system) return;
    const Skater* skater = Skater::Instance;
    const SkateController* controller = skater ? skater->movement.get() : nullptr;
    // Update belongs to this same object, so nothing here switches it on again after a crash.
    if (controller && controller->isCrashed()) gameObject().SetActive(false);
    const GameManager* manager = GameManager::instance;
    float alpha = currentColour.a;
    if (manager && manager->isPlaying() && controller) {
        const float speed = controller->GetSpeedFactor();
        if (speed >= speedStart) {
            if (!system->isPlaying()) system->Play();
            alpha = AlphaFor(speed);
        } else {
            // Already stopped: alpha was set to 0 when the system was stopped, so there is nothing
            // to write.
            if (!system->isPlaying()) return;
            system->Stop();
            alpha = 0;
        }
    } else {
        if (!system->isPlaying()) return;
        system->Stop();
        alpha = 0;
    }
    currentColour.a = alpha;
    system->main.startColor = engine::MinMaxGradient(currentColour);
}
