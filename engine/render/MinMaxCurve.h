#pragma once

#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"

namespace engine {
class FieldVisitor;
}

namespace engine {

/// A particle setting that is a constant, a random pick between two constants, or a curve
/// over the normalised time (times a multiplier).
struct MinMaxCurve {
    enum class Mode { Constant, TwoConstants, Curve };

    MinMaxCurve(float value = 0.0f) : constant(value) {}  // NOLINT: a number reads as a constant
    static MinMaxCurve Between(float min, float max) {
        MinMaxCurve c;
        c.mode = Mode::TwoConstants;
        c.constantMin = min;
        c.constantMax = max;
        return c;
    }
    static MinMaxCurve Over(AnimationCurve curve, float multiplier = 1.0f) {
        MinMaxCurve c;
        c.mode = Mode::Curve;
        c.curve = std::move(curve);
        c.curveMultiplier = multiplier;
        return c;
    }

    /// `t` in [0, 1] along the curve; `random` in [0, 1) picks between two constants.
    [[nodiscard]] float Evaluate(float t, float random = 0.0f) const;
    /// "mode", "constant", "constantMin", "constantMax", "curveMultiplier" (curves are set in code).
    void VisitFields(FieldVisitor& v);

    Mode mode = Mode::Constant;
    float constant = 0.0f;
    float constantMin = 0.0f;
    float constantMax = 0.0f;
    AnimationCurve curve;
    float curveMultiplier = 1.0f;
};

/// A particle colour: one colour, a random blend of two, or a gradient over the normalised
/// time.
struct MinMaxGradient {
    enum class Mode { Color, TwoColors, Gradient };

    MinMaxGradient(engine::Color c = engine::Color::white()) : color(c) {}  // NOLINT: a colour reads as one colour
    static MinMaxGradient Between(engine::Color a, engine::Color b) {
        MinMaxGradient g;
        g.mode = Mode::TwoColors;
        g.colorMin = a;
        g.colorMax = b;
        return g;
    }
    static MinMaxGradient Over(engine::Gradient gradient) {
        MinMaxGradient g;
        g.mode = Mode::Gradient;
        g.gradient = std::move(gradient);
        return g;
    }

    [[nodiscard]] engine::Color Evaluate(float t, float random = 0.0f) const;
    /// "mode", "color", "colorMin", "colorMax" (gradients are set in code).
    void VisitFields(FieldVisitor& v);

    Mode mode = Mode::Color;
    engine::Color color = engine::Color::white();
    engine::Color colorMin = engine::Color::white();
    engine::Color colorMax = engine::Color::white();
    engine::Gradient gradient;
};

} // namespace engine
