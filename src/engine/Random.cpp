/*
 * Draws all values from one engine, so the same seed and the same calls repeat the same results;
 * an empty range returns min without a draw.
 */
#include "engine/Random.hpp"

#include <cmath>
#include <numbers>

namespace tessera {

std::int32_t Random::Range(std::int32_t min, std::int32_t maxExclusive) {
  if (maxExclusive <= min) return min;
  std::uniform_int_distribution<std::int64_t> d(min, static_cast<std::int64_t>(maxExclusive) - 1);
  return static_cast<std::int32_t>(d(engine_));
}

float Random::Range(float min, float max) {
  if (!(max > min)) return min;
  return min + (max - min) * value();
}

float Random::value() {
  // 24 random bits give every float step of [0, 1] with 1 itself included.
  std::uint64_t bits = engine_() >> 40;
  return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

Vector2 Random::insideUnitCircle() {
  float angle = value() * 2.0f * std::numbers::pi_v<float>;
  // The square root spreads points evenly by area: a draw of 0.25 gives radius 0.5, which encloses
  // a quarter of the disc.
  float radius = std::sqrt(value());
  return {radius * std::cos(angle), radius * std::sin(angle)};
}

}  // namespace tessera
