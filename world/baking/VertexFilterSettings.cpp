/*
 * Tests an HSV colour against the filter's box and remaps it with one multiply and one add per
 * channel. ApplyModifier runs ApplyHSV on its own copies and converts the result to RGB; neither
 * calls Matches, so the caller decides whether the colour qualifies.
 */
#include "world/baking/VertexFilterSettings.h"

#include "engine/resources/Fields.h"

#include <cmath>

namespace {
float Wrap01(float x) {
    // Subtracting the floor also wraps negatives: -0.25 gives 0.75. A tiny negative such as -1e-9
    // rounds up to exactly 1, which the next line folds to 0.
    const float wrapped = x - std::floor(x);
    return wrapped >= 1.0f ? 0.0f : wrapped;
}
} // namespace

void VertexFilterSettings::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "hueMin", hueMin);
    engine::Field(v, "hueMax", hueMax);
    engine::Field(v, "satMin", satMin);
    engine::Field(v, "satMax", satMax);
    engine::Field(v, "valMin", valMin);
    engine::Field(v, "valMax", valMax);
    engine::Field(v, "hueMul", hueMul);
    engine::Field(v, "hueAdd", hueAdd);
    engine::Field(v, "satMul", satMul);
    engine::Field(v, "satAdd", satAdd);
    engine::Field(v, "valMul", valMul);
    engine::Field(v, "valAdd", valAdd);
}

bool VertexFilterSettings::Matches(float hue, float sat, float val) const {
    return hue >= hueMin && hue <= hueMax && sat >= satMin && sat <= satMax && val >= valMin && val <= valMax;
}

void VertexFilterSettings::ApplyHSV(float& hue, float& sat, float& val) const {
    hue = Wrap01(hueAdd + hueMul * hue);
    sat = satAdd + satMul * sat;
    val = valAdd + valMul * val;
}

engine::Color VertexFilterSettings::ApplyModifier(float hue, float sat, float val) const {
    ApplyHSV(hue, sat, val);
    return engine::Color::HSVToRGB(hue, sat, val);
}
