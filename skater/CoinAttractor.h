#pragma once
// Pulls a coin towards the rider while the coin magnet's collector touches it.

#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Serializable.h"
#include "skater/CurveKeys.h"

namespace engine {
class Collider;
}

/// On a coin, beside its `Pickup`. When the "PowerupCoinMagnet" collector enters the coin's
/// trigger the coin flies to the rider over `attractTime` seconds, shrinking to
/// `targetLocalScale`; it is collected like any coin once its trigger meets the skater. Switching
/// the coin off ends the pull and restores its scale, so a pooled coin can be pulled again.
class CoinAttractor : public engine::Serializable<CoinAttractor> {
public:
    static constexpr std::string_view LAYER_COIN_MAGNET = "PowerupCoinMagnet";
    /// That layer's number; -1 until first needed.
    static inline int coinMagnetLayer = -1;

    void VisitFields(engine::FieldVisitor& v);

    /// Where the coin flies; none while the coin rests.
    engine::Ref<engine::Transform> target;
    /// Seconds from the start of the pull to the arrival.
    float attractTime = 2;
    glm::vec3 targetLocalScale{1.0f};
    /// Share of the remaining way closed each frame, and the scale blend, over progress 0..1.
    CurveKeys speedCurve;
    CurveKeys scaleCurve;
    glm::vec3 startLocalScale{1.0f};
    float attractProgress = 0;
    bool attracting = false;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDisable() override;

private:
    engine::Routine Attract();
};
