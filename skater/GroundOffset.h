#pragma once
// Sets a coin (or another placed prop) a fixed height above the ground below it.

#include <cstdint>

#include "engine/resources/Serializable.h"

class GroundOffset : public engine::Serializable<GroundOffset> {
public:
    enum class GroundOffsetType : std::int32_t { None = 0, Coin = 1 };
    /// Metres above the object the downward ray starts, so a prop sunk a little still finds its ground.
    static constexpr float RAY_OFFSET = 0.5f;
    /// Metres a coin floats above the ground.
    static constexpr float COIN_GROUND_OFFSET = 1.5f;

    void VisitFields(engine::FieldVisitor& v);

    GroundOffsetType offset = GroundOffsetType::Coin;
    /// `offset` as it was before the first frame.
    GroundOffsetType _offset = GroundOffsetType::Coin;

    /// Metres above the ground for `type`: 1.5 for a coin, 0 otherwise.
    [[nodiscard]] static float GetOffset(GroundOffsetType type) {
        return type == GroundOffsetType::Coin ? COIN_GROUND_OFFSET : 0.0f;
    }
    /// Casts straight down (default layers, no length limit) and moves the object to the hit
    /// plus the offset; without a hit it stays.
    void Place();

protected:
    void Start() override;
};
