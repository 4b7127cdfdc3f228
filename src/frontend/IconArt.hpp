#pragma once

#include <optional>
#include <string_view>

#include "frontend/ArtGenerator.hpp"

namespace tessera {

// Icons and outfit pieces for the names the content gives by path: "icons/items/Sword3.png",
// "icons/skills/Mage2Cooldown.png", "icons/buffs/Haste.png", "outfits/Hunter1_side.png".
// A name is read as family + tier + facing; the family picks the drawing, the tier its metal
// or gem colour, so a whole catalogue draws in one style. Unknown families under these folders
// still get a rune tile coloured from the name, so no slot is ever blank.
class IconArt {
 public:
  struct ParsedName {
    std::string_view folder;  // "icons/items", "icons/skills", "icons/buffs", "outfits"
    std::string_view family;  // "Sword", "PotionMana", "HatWizard"
    int number = 0;           // the trailing digits, 0 without
    std::string_view part;    // after '_' in outfits: "down", "side", "up", "hand", "foot"
    bool cooldown = false;    // skill icons ending in "Cooldown"
  };
  static std::optional<ParsedName> Parse(std::string_view name);

  static std::optional<GeneratedSprite> Generate(std::string_view name);
  // The colour of tier n (1 leather, 2 steel, 3 gold, 4 mythic, 5 crimson, 6 crystal).
  static Color32 TierColor(int tier);
};

}  // namespace tessera
