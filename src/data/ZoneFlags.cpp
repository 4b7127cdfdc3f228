/*
 * Turns a map's zone text into a bit mask by cutting it into words and looking each one up in a
 * fixed table. One unknown word rejects the whole text, so no partial mask is returned.
 */
#include "data/ZoneFlags.hpp"

#include <algorithm>
#include <iterator>

namespace tessera {

namespace {

struct ZoneName {
  std::string_view name;
  eZoneType flag;
};
// Matching is exact, including case. A new eZoneType member needs a row here before a map can name
// it.
constexpr ZoneName kZoneNames[] = {
    {"Pvp", eZoneType::Pvp},         {"Jail", eZoneType::Jail},
    {"Boss", eZoneType::Boss},       {"Dungeon", eZoneType::Dungeon},
    {"CantSaveHere", eZoneType::CantSaveHere}, {"FriendlyPvp", eZoneType::FriendlyPvp},
    {"Village", eZoneType::Village}, {"Stamina", eZoneType::Stamina},
};

}  // namespace

std::optional<std::uint32_t> ZoneMaskFromNames(std::string_view names, std::string* unknown) {
  std::uint32_t mask = 0;
  while (!names.empty()) {
    auto cut = names.find_first_of("|, ");
    std::string_view word = names.substr(0, cut);
    names = cut == std::string_view::npos ? std::string_view() : names.substr(cut + 1);
    // Neighbouring separators, as in "Boss, Pvp", produce an empty word between them.
    if (word.empty()) continue;
    auto known = std::find_if(std::begin(kZoneNames), std::end(kZoneNames), [&](const ZoneName& z) { return z.name == word; });
    if (known == std::end(kZoneNames)) {
      if (unknown != nullptr) *unknown = std::string(word);
      return std::nullopt;
    }
    // "Boss|Dungeon" gives 4, then 4 | 8 = 12.
    mask |= ToMask(known->flag);
  }
  if (mask == 0) return std::nullopt;
  return mask;
}

}  // namespace tessera
