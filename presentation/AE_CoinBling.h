#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Transform;
}

/// An animation event target that flies coins to the coin counter from a point of the canvas.
class AE_CoinBling : public engine::Serializable<AE_CoinBling> {
public:
    /// Where the coins start (its world x and y, as a canvas point).
    engine::Ref<engine::Transform> blingPos;
    /// How many coins fly.
    int reward = 20;

    AE_CoinBling();
    void VisitFields(engine::FieldVisitor& v);

    /// The animation event: `reward` coins fly from `blingPos` to the counter.
    void BlingCoins();
    /// An event target that does nothing.
    void PresetCoins() {}
};
