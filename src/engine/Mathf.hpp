#pragma once

#include <cstdint>

#include "engine/Vector2.hpp"
#include "engine/Vector3.hpp"

namespace tessera::Mathf {

// Nearest integer with halves to even (2.5 -> 2, 3.5 -> 4), the game's "nearest".
std::int32_t RoundToInt(float value);
std::int64_t RoundToInt64(double value);
float Round(float value);  // same rule, kept as float

// Truncation toward zero into 32 bits, saturating instead of overflowing.
std::int32_t TruncToInt(double value);
// The largest integer not above the value, in 32 bits, saturating the same way; NaN gives 0.
std::int32_t FloorToInt(double value);

// Two positions are the same when their squared distance is below 1e-10.
bool PositionsEqual(Vector2 a, Vector2 b);
bool PositionsEqual(Vector3 a, Vector3 b);

float Clamp(float value, float min, float max);
float Clamp01(float value);
float Lerp(float a, float b, float t);           // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float value);
Vector2 Lerp(Vector2 a, Vector2 b, float t);
Vector3 Lerp(Vector3 a, Vector3 b, float t);
float MoveTowards(float current, float target, float maxDelta);
Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
bool Approximately(float a, float b);

}  // namespace tessera::Mathf
