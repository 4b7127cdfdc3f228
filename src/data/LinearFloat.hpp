#pragma once

#include <cstdint>
#include <string_view>

namespace tessera {

class ContentReader;

// A value that grows with a level (1 for the first level), stored in templates.
struct LinearFloat {
  float baseValue = 0.0f;
  float bonusPerLevel = 0.0f;

  // bonusPerLevel * (level - 1) + baseValue, in single precision.
  float Get(std::int32_t level) const;

  // An object {"baseValue": .., "bonusPerLevel": ..}; missing parts keep the fallback's.
  static LinearFloat Read(ContentReader& reader, std::string_view field, LinearFloat fallback);
  static LinearFloat Read(ContentReader& reader, std::string_view field);
  bool operator==(const LinearFloat&) const = default;
};

}  // namespace tessera
