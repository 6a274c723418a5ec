#pragma once
// A float curve as content files write it: a list of Hermite keys.

#include <string_view>

#include "engine/math/AnimationCurve.h"

namespace engine {
class FieldVisitor;
}

/// Visits `curve` as the field `name`: an array of {"time", "value", "inTangent",
/// "outTangent"} keys. A reader replaces the keys only when the content names the field.
void CurveField(engine::FieldVisitor& v, std::string_view name, engine::AnimationCurve& curve);
