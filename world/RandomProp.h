#pragma once

#include "world/ResetOnCopy.h"
#include "world/SeededRandom.h"
#include "world/WorldSection.h"

#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

#include <cstdint>
#include <string>
#include <string_view>

/// Places the props of one expansion of its prop-rules axiom at one spot of its section, as a
/// generate callback of the section, drawing from the section's generator; releases them to the
/// builder's props pool at the section's tear-down.
///
/// A symbol's leading control characters (any order and number) change the placing: '*' random
/// yaw, '+' random quarter turn, '-' half turn, '^' align to the ground, '|' no rotation, '~' no
/// random scale.
class RandomProp : public engine::Serializable<RandomProp> {
public:
    static constexpr std::string_view controlChars = "|*-^+~";

    std::string axiom;
    /// Drop props onto ground found by a downward ray against `LayerGround`.
    bool snapToGround = false;
    std::uint32_t LayerGround = 0;
    /// Scale the spawner (and so its props) by a draw between `minScale` and `maxScale`.
    bool randomScale = false;
    float minScale = 1.0f;
    float maxScale = 2.0f;

    void VisitFields(engine::FieldVisitor& v);

    /// Generate callback: spawns every symbol of one expansion of `axiom`. Nothing, and no draw,
    /// when the spawner is not active in the hierarchy.
    void Generate(SeededRandom& g);
    /// Places one prop of `symbol` (control characters first).
    void SpawnProp(std::string_view symbol, SeededRandom& g);
    /// Tear-down callback: forgets the section and releases every prop, last child first.
    void TearDown();

    /// The owning section, or null while unregistered.
    [[nodiscard]] WorldSection* section() const { return section_->get(); }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    ResetOnCopy<engine::Ref<engine::BoxCollider>> areaBox_;
    ResetOnCopy<engine::Ref<WorldSection>> section_;
};
