#pragma once

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

// Component-wise closeness of two 3-vectors, naming the expression on failure.
#define EXPECT_VEC_NEAR(a, b, eps)          \
    do {                                    \
        const glm::vec3 _a = (a), _b = (b); \
        EXPECT_NEAR(_a.x, _b.x, eps) << #a; \
        EXPECT_NEAR(_a.y, _b.y, eps) << #a; \
        EXPECT_NEAR(_a.z, _b.z, eps) << #a; \
    } while (0)
