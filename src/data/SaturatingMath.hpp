#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace tessera::SaturatingMath {

// Game formulas run on levels and prices that content and the server can push far beyond
// what their authors tried; wrapping into negative rewards or costs is worse than a ceiling.

inline constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
inline constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// Truncation toward zero into 64 bits; NaN reads as 0.
inline std::int64_t TruncToInt64(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 9223372036854775807.0) return kInt64Max;
  if (value <= -9223372036854775808.0) return kInt64Min;
  return static_cast<std::int64_t>(std::trunc(value));
}

inline std::int64_t Add(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (__builtin_add_overflow(a, b, &out)) return b > 0 ? kInt64Max : kInt64Min;
  return out;
}

inline std::int64_t Sub(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (__builtin_sub_overflow(a, b, &out)) return b < 0 ? kInt64Max : kInt64Min;
  return out;
}

inline std::int64_t Mul(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (__builtin_mul_overflow(a, b, &out)) return (a < 0) != (b < 0) ? kInt64Min : kInt64Max;
  return out;
}

inline std::int32_t ToInt32(std::int64_t value) {
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

inline std::uint32_t ToUInt32(std::int64_t value) {
  if (value > static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max())) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return value < 0 ? 0u : static_cast<std::uint32_t>(value);
}

}  // namespace tessera::SaturatingMath
