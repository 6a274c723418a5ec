#pragma once

#include "world/ResetOnCopy.h"
#include "world/SeededRandom.h"
#include "world/TileRangeSet.h"
#include "world/WorldSection.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

#include <cstdint>
#include <string>
#include <vector>

/// Fills a grid of 2 m tiles with props, row by row, as a generate callback of its section:
/// each row takes `min` to `max` props on random free tiles, every prop the first symbol of a
/// fresh expansion of `axiom`. With `spacedOut` no two props stand on neighbouring tiles, in a
/// row, between rows, or across the seam with a same-axiom field of the previous section.
/// A symbol may start with '+' (no rotation) or '*' (random yaw); otherwise the prop takes a
/// random quarter turn.
class RandomPropField : public engine::Serializable<RandomPropField> {
public:
    using TileRangeSet = ::TileRangeSet;

    std::string axiom;
    /// Props per row, both inclusive.
    int32_t min = 0;
    int32_t max = 0;
    bool spacedOut = true;
    bool snapToGround = false;
    /// Sets how many tiles fit in the area box; the spacing is 2 m whatever it is.
    int32_t gridSize = 2;

    void VisitFields(engine::FieldVisitor& v);

    void Generate(SeededRandom& g);
    /// Releases every placed prop to the props pool and unregisters.
    void TearDown();

    /// The placed props in placing order (empty when none were placed).
    [[nodiscard]] const std::vector<engine::Ref<engine::GameObject>>& props() const { return *props_; }
    /// Its callbacks are registered with the section.
    [[nodiscard]] bool attached() const { return *attached_; }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    /// Grid origin, first and last tile, row count and ray length for this placement.
    struct Grid {
        glm::vec3 origin{0.0f};
        int32_t firstTile = -3;
        int32_t lastTile = 5;
        int32_t rows = 0;
        float probeLength = 4.0f;
    };
    [[nodiscard]] Grid MakeGrid() const;
    /// Takes the neighbours of the previous section's same-axiom props out of the first row.
    void AvoidPreviousSection(const Grid& grid, TileRangeSet& row) const;

    ResetOnCopy<engine::Ref<engine::BoxCollider>> areaBox_;
    ResetOnCopy<engine::Ref<WorldSection>> section_;
    ResetOnCopy<std::vector<engine::Ref<engine::GameObject>>> props_;
    ResetOnCopy<bool> attached_;
};
