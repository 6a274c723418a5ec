#include "core/MathTools.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/math/Random.h"

float MathTools::AngleSigned(glm::vec3 a, glm::vec3 b, glm::vec3 n) {
    return std::atan2(glm::dot(n, glm::cross(a, b)), glm::dot(a, b)) * 57.29578f;
}

float MathTools::AbsMax(float a, float b) { return std::fabs(a) > std::fabs(b) ? a : b; }

glm::vec3 MathTools::RandomVector3() {
    const glm::vec3 v(engine::Random::value(), engine::Random::value(), engine::Random::value());
    // Three zeros have no direction; the chance is nil, but a NaN would spread through physics.
    const float length = glm::length(v);
    return length > 0 ? v / length : glm::vec3(1, 0, 0);
}
