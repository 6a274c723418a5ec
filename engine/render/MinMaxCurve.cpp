#include "engine/render/MinMaxCurve.h"

namespace engine {

float MinMaxCurve::Evaluate(float t, float random) const {
    switch (mode) {
    case Mode::Constant: return constant;
    case Mode::TwoConstants: return constantMin + (constantMax - constantMin) * random;
    case Mode::Curve: return curve.Evaluate(t) * curveMultiplier;
    }
    return constant;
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
