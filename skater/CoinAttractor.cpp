/*
 * Draws a coin to the rider's middle spine once a collider on the magnet's layer enters its
 * trigger. OnTriggerEnter starts Attract, which takes attractProgress from 0 to 1 and moves and
 * scales the coin by its curves. The target stays set after the pull and so bars another until
 * OnDisable rewinds the state.
 */
#include "skater/CoinAttractor.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "skater/Skater.h"

void CoinAttractor::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "attractTime", attractTime);
    engine::Field(v, "targetLocalScale", targetLocalScale);
    engine::Field(v, "speedCurve", speedCurve);
    engine::Field(v, "scaleCurve", scaleCurve);
}

void CoinAttractor::OnTriggerEnter(engine::Collider& other) {
    if (target) return;
    // Looked up once and shared by all coins.
    if (coinMagnetLayer < 0) coinMagnetLayer = engine::LayerMask::NameToLayer(LAYER_COIN_MAGNET);
    if (other.gameObject().layer() == coinMagnetLayer && !attracting) StartRoutine(Attract());
}

engine::Routine CoinAttractor::Attract() {
    attracting = true;
    startLocalScale = transform().localScale();
    const Skater* skater = Skater::Instance;
    if (skater && skater->rider) target = skater->rider->middleSpine;
    if (!target) {
        attracting = false;
        co_return;
    }
    while (attractProgress < 1.0f && target) {
        attractProgress = std::clamp(attractProgress + engine::Time::deltaTime() / attractTime, 0.0f, 1.0f);
        const glm::vec3 from = transform().position();
        const float move = speedCurve.Evaluate(attractProgress);
        // The share applies to what remains, not to the whole way: at 0.5 a coin 8 m away comes to
        // 4 m, then 2 m.
        transform().SetPosition(from + (target->position() - from) * move);
        const float grow = scaleCurve.Evaluate(attractProgress);
        transform().SetLocalScale(startLocalScale + (targetLocalScale - startLocalScale) * grow);
        if (attractProgress < 1.0f) co_await engine::NextFrame();
    }
    attracting = false;
}

void CoinAttractor::OnDisable() {
    // A coin that was never pulled has no captured startLocalScale, so its scale must not be
    // touched.
    if (!target) return;
    StopAllRoutines();
    attracting = false;
    target = nullptr;
    attractProgress = 0;
    transform().SetLocalScale(startLocalScale);
}
