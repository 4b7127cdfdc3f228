#pragma once

#include <cstdint>
#include <random>

#include "engine/Vector2.hpp"

namespace tessera {

// The seedable random source of one Game.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
  void Seed(std::uint64_t seed) { engine_.seed(seed); }

  // Integer in [min, maxExclusive); returns min when the range is empty.
  std::int32_t Range(std::int32_t min, std::int32_t maxExclusive);
  // Float in [min, max], both ends included like the engine's float range.
  float Range(float min, float max);
  float value();  // [0, 1]
  Vector2 insideUnitCircle();

 private:
  std::mt19937_64 engine_;
};

}  // namespace tessera
