#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessera {

// A 16-byte identifier (asset ids of spawnable templates). The bytes are kept in wire order:
// the standard mixed-endian layout, whose first three fields are little-endian.
struct Guid {
  std::array<std::uint8_t, 16> bytes{};

  // "00112233-4455-6677-8899-aabbccddeeff" (braces optional, any hex case); nullopt otherwise.
  static std::optional<Guid> Parse(std::string_view text);
  std::string ToString() const;  // lower-case, dashed form
  bool empty() const;
  bool operator==(const Guid&) const = default;
};

}  // namespace tessera
