#pragma once

#include <cstdint>
#include <string_view>

namespace tessera {

class ContentReader;

// A value that grows with a level (1 for the first level), stored in templates.
struct LinearLong {
  std::int64_t baseValue = 0;
  std::int64_t bonusPerLevel = 0;

  // baseValue + bonusPerLevel * (level - 1), in 64 bits; saturates where it would wrap.
  std::int64_t Get(std::int32_t level) const;

  // An object {"baseValue": .., "bonusPerLevel": ..}; missing parts keep the fallback's.
  static LinearLong Read(ContentReader& reader, std::string_view field, LinearLong fallback);
  static LinearLong Read(ContentReader& reader, std::string_view field);
  bool operator==(const LinearLong&) const = default;
};

}  // namespace tessera
