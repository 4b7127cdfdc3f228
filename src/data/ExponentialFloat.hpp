#pragma once

#include <cstdint>
#include <string_view>

namespace tessera {

class ContentReader;

// A value that grows with a level (1 for the first level), stored in templates.
struct ExponentialFloat {
  float multiplier = 0.0f;
  float baseValue = 0.0f;

  // multiplier * baseValue^(level - 1), single precision.
  float Get(std::int32_t level) const;

  // An object {"multiplier": .., "baseValue": ..}; missing parts keep the fallback's.
  static ExponentialFloat Read(ContentReader& reader, std::string_view field, ExponentialFloat fallback);
  static ExponentialFloat Read(ContentReader& reader, std::string_view field);
  bool operator==(const ExponentialFloat&) const = default;
};

}  // namespace tessera
