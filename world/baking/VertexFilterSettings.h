#pragma once

#include "engine/math/Color.h"
#include "engine/resources/Asset.h"

/// One colour filter: the hue, saturation and value box it accepts (bounds inclusive, all
/// 0..1) and the change it makes to what it accepts. Every asset of "Common/VertexFilters" is one.
class VertexFilterSettings : public engine::DataAsset {
public:
    float hueMin = 0.145f;
    float hueMax = 0.249f;
    /// The float just below 0.7, so a saturation of exactly 0.7f is accepted.
    float satMin = 0.6999999f;
    float satMax = 1.0f;
    float valMin = 0.1725f;
    float valMax = 0.718f;
    float hueMul = 1.0f;
    float hueAdd = 0.0f;
    float satMul = 1.0f;
    float satAdd = 0.0f;
    float valMul = 1.0f;
    float valAdd = 0.0f;

    void VisitFields(engine::FieldVisitor& v) override;

    [[nodiscard]] bool Matches(float hue, float sat, float val) const;
    /// Hue wraps into 0..1; saturation and value are not clamped.
    void ApplyHSV(float& hue, float& sat, float& val) const;
    /// The changed triple as an RGB colour.
    [[nodiscard]] engine::Color ApplyModifier(float hue, float sat, float val) const;
};
