#pragma once

#include <cstdint>
#include <string_view>

namespace tessera {

class ContentReader;

// A value that grows with a level (1 for the first level), stored in templates.
struct LinearInt {
  std::int32_t baseValue = 0;
  std::int32_t bonusPerLevel = 0;

  // baseValue + bonusPerLevel * (level - 1), in 32 bits; saturates where the product would wrap.
  std::int32_t Get(std::int32_t level) const;

  // An object {"baseValue": .., "bonusPerLevel": ..}; missing parts keep the fallback's.
  static LinearInt Read(ContentReader& reader, std::string_view field, LinearInt fallback);
  static LinearInt Read(ContentReader& reader, std::string_view field);
  bool operator==(const LinearInt&) const = default;
};

}  // namespace tessera
