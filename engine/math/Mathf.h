#pragma once

#include <limits>

/// Scalar helpers with the engine's conventions: angles in degrees, factors
/// clamped where the name does not say "Unclamped".
namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979f;
/// Multiply degrees by this to get radians.
inline constexpr float Deg2Rad = PI / 180.0f;
/// Multiply radians by this to get degrees.
inline constexpr float Rad2Deg = 180.0f / PI;
/// Smallest positive float (denormal), for "is it zero" tests.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

/// `value` limited to [min, max]. With min > max the result is min or max, never in between.
float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
/// `value` limited to [0, 1].
float Clamp01(float value);

/// a + (b - a) * t with t clamped to [0, 1].
float Lerp(float a, float b, float t);
/// a + (b - a) * t, t unrestricted (extrapolates).
float LerpUnclamped(float a, float b, float t);
/// Where `value` lies between a and b as a factor in [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);
/// Lerp of angles in degrees along the shortest way round; t clamped.
float LerpAngle(float a, float b, float t);

/// `current` moved towards `target` by at most `maxDelta` (negative moves away).
float MoveTowards(float current, float target, float maxDelta);
/// MoveTowards for angles in degrees, along the shortest way round.
float MoveTowardsAngle(float current, float target, float maxDelta);
/// Shortest signed difference target - current in degrees, in (-180, 180].
float DeltaAngle(float current, float target);

/// `t` wrapped into [0, length): Repeat(-1, 3) == 2. `length` must be positive.
float Repeat(float t, float length);
/// `t` bounced between 0 and `length`: 0 → 0, length → length, 2·length → 0.
float PingPong(float t, float length);
/// Hermite ease between from and to with t clamped to [0, 1].
float SmoothStep(float from, float to, float t);

/// One step of the engine's critically damped smoothing of `current` towards `target`.
/// `currentVelocity` is the caller's state (units per second) and is updated.
/// `smoothTime` (seconds, floored at 0.0001) is roughly the time to reach the target;
/// `maxSpeed` limits the rate of change (Infinity for none); `deltaTime` in seconds.
/// Never overshoots: on passing the target it returns the target with velocity 0.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                 float maxSpeed, float deltaTime);
/// SmoothDamp for angles in degrees, along the shortest way round (result not wrapped).
float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                      float maxSpeed, float deltaTime);

/// True when a and b differ by less than a relative tolerance (1e-6 of the larger
/// magnitude) or by less than a tiny absolute floor near zero.
bool Approximately(float a, float b);
/// 1 for values >= 0 (including -0 and +0), -1 otherwise.
float Sign(float f);

/// Round half to even (banker's rounding): Round(2.5) == 2, Round(3.5) == 4.
float Round(float f);
int RoundToInt(float f);
int FloorToInt(float f);
int CeilToInt(float f);

/// x from gamma (sRGB) to linear space and back, for one colour channel.
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);

}  // namespace engine::Mathf
