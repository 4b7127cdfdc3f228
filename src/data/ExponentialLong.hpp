#pragma once

#include <cstdint>
#include <string_view>

namespace tessera {

class ContentReader;

// A value that grows with a level (1 for the first level), stored in templates.
struct ExponentialLong {
  std::int64_t multiplier = 0;
  float baseValue = 0.0f;

  // nearest(baseValue^(level - 1) * multiplier), single precision, halves to even; saturating.
  std::int64_t Get(std::int32_t level) const;

  // An object {"multiplier": .., "baseValue": ..}; missing parts keep the fallback's.
  static ExponentialLong Read(ContentReader& reader, std::string_view field, ExponentialLong fallback);
  static ExponentialLong Read(ContentReader& reader, std::string_view field);
  bool operator==(const ExponentialLong&) const = default;
};

}  // namespace tessera
