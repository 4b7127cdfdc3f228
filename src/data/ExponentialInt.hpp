#pragma once

#include <cstdint>
#include <string_view>

namespace tessera {

class ContentReader;

// A value that grows with a level (1 for the first level), stored in templates.
struct ExponentialInt {
  std::int32_t multiplier = 0;
  float baseValue = 0.0f;

  // nearest(baseValue^(level - 1) * multiplier), single precision, halves to even; saturating.
  std::int32_t Get(std::int32_t level) const;

  // An object {"multiplier": .., "baseValue": ..}; missing parts keep the fallback's.
  static ExponentialInt Read(ContentReader& reader, std::string_view field, ExponentialInt fallback);
  static ExponentialInt Read(ContentReader& reader, std::string_view field);
  bool operator==(const ExponentialInt&) const = default;
};

}  // namespace tessera
