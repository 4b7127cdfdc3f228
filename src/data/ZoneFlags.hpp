#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessera {

// Zone flags of a cell, a 32-bit set.
enum class eZoneType : std::int32_t {
  None = 0,
  Pvp = 1,
  Jail = 2,
  Boss = 4,
  Dungeon = 8,
  CantSaveHere = 16,
  FriendlyPvp = 32,
  Village = 64,
  Stamina = 128,
};

constexpr std::uint32_t ToMask(eZoneType z) { return static_cast<std::uint32_t>(z); }
constexpr eZoneType operator|(eZoneType a, eZoneType b) {
  return static_cast<eZoneType>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}

// Bit-mask helpers over unsigned 32-bit masks.
// Every bit of f is in main.
constexpr bool MaskHasFlag(std::uint32_t main, std::uint32_t f) { return (f & ~main) == 0; }
// main has no bit outside f.
constexpr bool MaskHasNotFlag(std::uint32_t main, std::uint32_t f) { return (main & ~f) == 0; }
constexpr std::uint32_t MaskAddFlag(std::uint32_t main, std::uint32_t f) { return main | f; }
constexpr std::uint32_t MaskClearFlag(std::uint32_t main, std::uint32_t f) { return main & ~f; }

constexpr bool HasZone(eZoneType set, eZoneType flag) {
  return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) != 0;
}

// The flags named by a map's zone property: member names joined by '|', ',' or spaces
// ("Boss|Dungeon"). Empty when a word names no member (it is put in `unknown`) or when nothing is
// named.
std::optional<std::uint32_t> ZoneMaskFromNames(std::string_view names, std::string* unknown = nullptr);

}  // namespace tessera
