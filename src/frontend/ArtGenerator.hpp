#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Vector2.hpp"
#include "frontend/PixelImage.hpp"

namespace tessera {

// One generated sprite: its name as the content refers to it, its pixels, and the pivot (the
// point that sits on the object's position, as a fraction of the size from the bottom-left).
struct GeneratedSprite {
  std::string name;
  PixelImage image;
  Vector2 pivot{0.5f, 0.5f};
};

// The game's own art, drawn by code: 16x16 pixel art (32x32 for large monsters) in one palette
// with dark outlines and top-left light, so everything reads alike at every integer zoom.
// Generation uses integer arithmetic and a fixed hash only, so every machine draws the same
// pixels and a test can pin an image by its hash.
//
// Names: "Tiles/<Kind>", "Obstacles/<Kind>", "Characters/<Class>_<Down|Up|Left|Right>",
// "Characters/<Skin|Armor|HeadWear>_<Facing>" and "Characters/Weapon<class>_<Facing>" (the layers
// a player is drawn from),
// "Monsters/<Kind>", "Npcs/<Kind>", "Objects/<Kind>", "Items/<Kind>", "Effects/<Kind>",
// "Markers/<Kind>", "Ui/<Shape>". Right facings are the mirror of the left ones; the renderer may also flip.
class ArtGenerator {
 public:
  static constexpr int kPixelsPerUnit = 16;  // one cell is 16 art pixels

  // Every sprite, in a fixed order.
  static std::vector<GeneratedSprite> GenerateAll();
  // One sprite by name: the fixed set first, then the icons and outfit pieces that the content
  // names by path (see IconArt).
  static std::optional<GeneratedSprite> Generate(std::string_view name);
  static std::vector<std::string> SpriteNames();
  // A name ending in "@mask" is the sprite before it in greys, ready to be tinted.
  static PixelImage Mask(const PixelImage& image);

  // The parts, each a fixed set of names.
  static std::vector<GeneratedSprite> Tiles();
  static std::vector<GeneratedSprite> Obstacles();
  static std::vector<GeneratedSprite> Characters();
  static std::vector<GeneratedSprite> Monsters();
  static std::vector<GeneratedSprite> Npcs();
  static std::vector<GeneratedSprite> Objects();
  static std::vector<GeneratedSprite> Items();
  static std::vector<GeneratedSprite> Effects();
  static std::vector<GeneratedSprite> Markers();
  static std::vector<GeneratedSprite> Interface();  // plain white shapes for bars and panels

  // Pieces the icon and outfit art is built from. Facing: 0 down, 1 up, 2 left, 3 right.
  static PixelImage ClassSprite(int classIndex, int facing);
  static PixelImage WeaponOverlay(int classIndex, int facing);
  static PixelImage WeaponIcon(int classIndex);
  static PixelImage Potion(int size, Color32 liquid);
  static PixelImage Chest(bool open);
  static PixelImage Wolf();
  static PixelImage Gold();

  // The row templates the characters are drawn from: down, up, left. Keys: 'h' head wear,
  // 's' skin, 'e' eyes, 'a' and 'A' armour, 'f' feet.
  static const std::vector<std::vector<std::string_view>>& CharacterTemplates();
};

}  // namespace tessera
