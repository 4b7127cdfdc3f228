/*
 * Rounding, interpolation and stepping helpers for scalars and vectors. The integer conversions
 * first round in floating point and then pass through saturate, so no out-of-range value reaches a
 * cast. The vector MoveTowards overloads share one template.
 */
#include "engine/Mathf.hpp"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

namespace tessera::Mathf {
namespace {
// std::nearbyint follows the current rounding mode; the process never changes it from
// round-to-nearest-even, but we guard against a library that did.
template <class T>
T nearestEven(T value) {
  // The mode is left at round-to-nearest-even afterwards, not restored.
  if (std::fegetround() != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  return std::nearbyint(value);
}

template <class Int, class F>
Int saturate(F value) {
  // NaN fails both range tests below, and casting it to an integer is undefined, so it is handled
  // first.
  if (std::isnan(value)) return 0;
  // As a float, the 32-bit maximum rounds up to 2147483648, so >= is needed to keep that value
  // away from the cast.
  if (value >= static_cast<F>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  if (value <= static_cast<F>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  return static_cast<Int>(value);
}
}  // namespace

std::int32_t RoundToInt(float value) { return saturate<std::int32_t>(nearestEven(value)); }
std::int64_t RoundToInt64(double value) { return saturate<std::int64_t>(nearestEven(value)); }
float Round(float value) { return nearestEven(value); }
std::int32_t TruncToInt(double value) { return saturate<std::int32_t>(std::trunc(value)); }
std::int32_t FloorToInt(double value) { return saturate<std::int32_t>(std::floor(value)); }

bool PositionsEqual(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 1e-10f; }
bool PositionsEqual(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 1e-10f; }

// min must not exceed max, as std::clamp requires.
float Clamp(float value, float min, float max) { return std::clamp(value, min, max); }
float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float value) {
  // Equal ends would divide by zero, so they give 0. Reversed ends work: from 10 to 0, the value
  // 2.5 gives 0.75.
  return a == b ? 0.0f : Clamp01((value - a) / (b - a));
}
Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * Clamp01(t); }
Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
  // Landing exactly on the target avoids overshoot. A negative maxDelta never passes this test and
  // moves away from the target.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

namespace {
// One rule for every vector size: step toward the target, never past it.
template <class V>
V MoveTowardsVector(V current, V target, float maxDistanceDelta) {
  V delta = target - current;
  float sqr = delta.sqrMagnitude();
  // The zero test also protects the division by dist below. From (0, 0) to (3, 4) with a step of
  // 1, dist is 5 and the result is (0.6, 0.8).
  if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  float dist = std::sqrt(sqr);
  return current + delta / dist * maxDistanceDelta;
}
}  // namespace

Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
  return MoveTowardsVector(current, target, maxDistanceDelta);
}

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  return MoveTowardsVector(current, target, maxDistanceDelta);
}

bool Approximately(float a, float b) {
  // The tolerance is relative for large values, about 0.001 near 1000, with a small absolute floor
  // near zero.
  return std::fabs(b - a) <
         std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::epsilon() * 8);
}

}  // namespace tessera::Mathf
