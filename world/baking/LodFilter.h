#pragma once

#include "engine/resources/Serializable.h"

#include <string_view>

/// Sets up a prop's level-of-detail group from the names of its renderers, once, when it starts:
/// renderers whose object's name ends in "_LOD1" or "_LOD2" are levels 1 and 2, all others level
/// 0. Level 0 draws while the prop is at least h × `rangeBias` of the screen's height, level 1
/// down to a fifth of that, level 2 below (never culled), with h = 0.1 plus a thousandth of the
/// biggest renderer's size, at most 1. Nothing without a group or without a level name.
class LodFilter : public engine::Serializable<LodFilter> {
public:
    static constexpr int numLods = 3;

    /// Scales the switch heights.
    float rangeBias = 1.0f;

    /// "rangeBias".
    void VisitFields(engine::FieldVisitor& v);

    /// More than 5 characters, ending in "_LOD" and the digit 1 or 2.
    [[nodiscard]] static bool IsLodMesh(std::string_view name);
    /// That final digit for a level name, else 0.
    [[nodiscard]] static int GetLodIndex(std::string_view name);
    /// The fraction of the screen's height below which level 0 gives way, for a prop whose
    /// biggest renderer is `biggest` metres across (before `rangeBias`).
    [[nodiscard]] static float SwitchHeight(float biggest);

protected:
    void Start() override;
};
