/*
 * Implements the scalar maths the other engine code builds on: clamping, blending, angle wrapping,
 * smoothing, rounding and colour-space conversion. The angle functions reduce to the linear ones
 * by way of DeltaAngle, which itself rests on Repeat. Nothing is stored between calls; SmoothDamp
 * keeps its velocity in the caller's variable, so the same variable must be passed on each step.
 */
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine::Mathf {

float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float value) {
    // Equal ends would divide by zero below.
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
    // Testing the remaining distance first prevents overshoot. A negative maxDelta can't pass this
    // test, so the step below then leads away from the target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    // Strictly within reach, the caller's own target comes back; otherwise the result continues
    // from current and isn't wrapped. From 350 to 10 the delta is 20: a maxDelta of 5 gives 355,
    // and exactly 20 gives 370.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which the next
    // line turns into -20.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Repeat(float t, float length) {
    // floor-based so that negative t wraps upwards; the clamp guards against
    // t/length rounding to an integer one too small.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    // One full bounce spans twice the length. With length 3, t = 4 stays 4 and folds back to 3 -
    // |4 - 3| = 2.
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                 float maxSpeed, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A rational approximation of e^-x: x = 1 gives 1 / 2.715, about 0.368.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    // The speed limit acts on how far the target may be for this step.
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // With the target above, both sides are true once output exceeds it; otherwise both are false
    // once output is at or below it.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        // Passed (or sits on) the target: stop there. The velocity is set to 0
        // outright; deriving it from the step would divide by a zero deltaTime.
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                      float maxSpeed, float deltaTime) {
    // Restates the target as the equivalent angle nearest to current, so 350 towards 10 is
    // smoothed as 350 towards 370.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

bool Approximately(float a, float b) {
    // The relative part is 0 when both values are 0; the absolute part lets the strict comparison
    // still succeed there.
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

// nearbyint follows the current floating-point rounding mode, and half-to-even is the default one.
float Round(float f) { return std::nearbyint(f); }

int RoundToInt(float f) { return static_cast<int>(Round(f)); }

int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }

int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }

float GammaToLinearSpace(float value) {
    if (value <= 0.04045f) return value / 12.92f;
    return std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float LinearToGammaSpace(float value) {
    if (value <= 0.0031308f) return value * 12.92f;
    return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

}  // namespace engine::Mathf
