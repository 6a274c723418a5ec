/*
 * Turns a particle setting into one value according to its mode. Curves and gradients read only
 * `t`, the two-value modes read only `random`, and the single-value modes ignore both.
 */
#include "engine/render/MinMaxCurve.h"

#include "engine/resources/Fields.h"

namespace engine {

float MinMaxCurve::Evaluate(float t, float random) const {
    switch (mode) {
    case Mode::Constant: return constant;
    // A linear blend, not a choice of either end: 2 and 6 with `random` 0.25 give 3.
    case Mode::TwoConstants: return constantMin + (constantMax - constantMin) * random;
    case Mode::Curve: return curve.Evaluate(t) * curveMultiplier;
    }
    // Reached only when `mode` holds none of the enumerators.
    return constant;
}

void MinMaxCurve::VisitFields(FieldVisitor& v) {
    Field(v, "mode", mode);
    Field(v, "constant", constant);
    Field(v, "constantMin", constantMin);
    Field(v, "constantMax", constantMax);
    Field(v, "curveMultiplier", curveMultiplier);
}

void MinMaxGradient::VisitFields(FieldVisitor& v) {
    Field(v, "mode", mode);
    Field(v, "color", color);
    Field(v, "colorMin", colorMin);
    Field(v, "colorMax", colorMax);
}

Color MinMaxGradient::Evaluate(float t, float random) const {
    switch (mode) {
    case Mode::Color: return color;
    case Mode::TwoColors: return Color::Lerp(colorMin, colorMax, random);
    case Mode::Gradient: return gradient.Evaluate(t);
    }
    return color;
}

} // namespace engine
