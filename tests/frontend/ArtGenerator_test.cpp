/*
 * Sprites are drawn by code, and these tests hold that art to its rules: the same pixels on every
 * run, a full set of names, fixed sizes, and characters that can be told apart. Images are mostly
 * compared by hash, with the sprite's name added to the failure message. The last test is
 * different: it writes the whole atlas to a PNG for a person to look at.
 */
#include "frontend/ArtGenerator.hpp"

#include <gtest/gtest.h>

#include <set>

#include "frontend/Screenshot.hpp"
#include "frontend/SpriteAtlas.hpp"

namespace tessera {
namespace {

TEST(ArtGenerator, SameArtOnEveryRun) {
  auto first = ArtGenerator::GenerateAll();
  auto second = ArtGenerator::GenerateAll();
  // Must stop the test on a mismatch, because the loop indexes both lists by the size of the
  // first.
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].name, second[i].name);
    EXPECT_EQ(first[i].image.hash(), second[i].image.hash()) << first[i].name;
  }
}

// Pinned: a change here is a change of the game's look, made on purpose or not at all.
TEST(ArtGenerator, PinnedImagesKeepTheirHash) {
  struct Case {
    const char* name;
    std::uint64_t hash;
  } cases[] = {{"Tiles/Grass", 5710092639228432399ull}, {"Characters/Warrior_Down", 1303617206504836741ull},
               {"Monsters/Dragon", 14513133465413177545ull},
               {"Markers/Target", 1721906706187577445ull}};
  for (const Case& c : cases) {
    // Generate returns an optional that is empty for an unknown name, so it is asserted before the
    // image is read.
    auto s = ArtGenerator::Generate(c.name);
    ASSERT_TRUE(s.has_value()) << c.name;
    EXPECT_EQ(s->image.hash(), c.hash) << c.name;
  }
}

TEST(ArtGenerator, EveryKindTheWorldDrawsHasItsSprites) {
  std::set<std::string> names;
  // insert reports false in second when the name is already in the set, so one pass both collects
  // the names and finds duplicates.
  for (const auto& n : ArtGenerator::SpriteNames()) EXPECT_TRUE(names.insert(n).second) << "twice: " << n;
  std::vector<std::string> required = {
      "Tiles/Grass", "Tiles/Path", "Tiles/Water", "Tiles/Stone", "Tiles/Sand", "Tiles/DungeonFloor",
      "Obstacles/Tree", "Obstacles/Rock", "Obstacles/Wall", "Npcs/Merchant", "Objects/Chest",
      "Objects/ChestOpen", "Items/Gold", "Items/Potion1", "Items/PotionMana3", "Items/Sword",
      "Effects/Arrow", "Effects/Fireball", "Effects/Hit", "Markers/Tap", "Markers/Target",
      "Markers/Destination", "Monsters/Slime", "Monsters/Golem"};
  // Four classes times four facings add sixteen names, such as Characters/Mage_Left.
  for (std::string_view cls : {"Warrior", "Hunter", "Mage", "Priest"}) {
    for (std::string_view facing : {"Down", "Up", "Left", "Right"}) {
      required.push_back("Characters/" + std::string(cls) + "_" + std::string(facing));
    }
  }
  // A lower bound only: further sprites may exist without failing here.
  for (const auto& n : required) EXPECT_TRUE(names.count(n)) << "missing " << n;
}

TEST(ArtGenerator, SpritesAreCellSizedPixelArtWithAClearEdge) {
  for (const GeneratedSprite& s : ArtGenerator::GenerateAll()) {
    SCOPED_TRACE(s.name);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    if (s.name.rfind("Ui/", 0) == 0) continue;  // plain shapes
    bool large = s.name == "Monsters/Golem" || s.name == "Monsters/Dragon";
    EXPECT_EQ(s.image.width(), large ? 32 : 16);
    EXPECT_EQ(s.image.height(), large ? 32 : 16);
    EXPECT_GT(s.image.opaqueCount(), 20u) << "too little to read";
    // Doors stand in a wall and fill their cell as it does.
    bool tile = s.name.rfind("Tiles/", 0) == 0 || s.name == "Obstacles/Wall" || s.name.rfind("Objects/Door", 0) == 0;
    if (tile) {
      // 256 is 16 * 16; both large sprites are monsters, so a tile has the small size.
      EXPECT_EQ(s.image.opaqueCount(), 256u) << "floor tiles cover their cell";
    } else {
      EXPECT_LT(s.image.opaqueCount(), static_cast<std::size_t>(s.image.width() * s.image.height()))
          << "a sprite leaves its background clear";
    }
  }
}

TEST(ArtGenerator, ClassesAndFacingsLookApart) {
  std::set<std::uint64_t> hashes;
  for (const GeneratedSprite& s : ArtGenerator::Characters()) {
    // A layer seen from the right is its left frame turned over, and some layers are symmetric.
    const bool layer = s.name.rfind("Characters/Skin", 0) == 0 || s.name.rfind("Characters/Armor", 0) == 0 ||
                       s.name.rfind("Characters/HeadWear", 0) == 0 || s.name.rfind("Characters/Weapon", 0) == 0;
    // The length check comes first because size() - 6 is unsigned and would wrap around for a
    // shorter name. Whole characters are not skipped, so their right-facing frames must still
    // differ from all others.
    if (layer && s.name.size() > 6 && s.name.substr(s.name.size() - 6) == "_Right") continue;
    EXPECT_TRUE(hashes.insert(s.image.hash()).second) << s.name << " looks like another sprite";
  }
  auto left = ArtGenerator::Generate("Characters/Hunter_Left");
  auto right = ArtGenerator::Generate("Characters/Hunter_Right");
  ASSERT_TRUE(left && right);
  // The right-facing frame is the left one mirrored, pixel for pixel.
  EXPECT_EQ(left->image.flippedX(), right->image);
  EXPECT_FALSE(ArtGenerator::Generate("Characters/Nobody_Down").has_value());
}

TEST(ArtGenerator, CharacterTemplatesAreSixteenBySixteen) {
  for (const auto& rows : ArtGenerator::CharacterTemplates()) {
    // A wrong row count ends the test, while a wrong width is only recorded, so one run lists
    // every bad row of a template.
    ASSERT_EQ(rows.size(), 16u);
    for (std::string_view row : rows) EXPECT_EQ(row.size(), 16u) << row;
  }
}

// The whole atlas at 4x, for a look by eye.
TEST(ArtGenerator, WritesTheAtlasAsAnArtefact) {
  SpriteAtlas atlas = SpriteAtlas::Generated();
  PixelImage big(atlas.image().width() * 4, atlas.image().height() * 4);
  for (int y = 0; y < big.height(); ++y) {
    for (int x = 0; x < big.width(); ++x) {
      // Integer division spreads each atlas pixel over a 4 by 4 block: x 0 to 3 read column 0, 4
      // to 7 column 1.
      Color32 c = atlas.image().at(x / 4, y / 4);
      // Fully clear pixels turn into solid magenta so that empty areas stand out; partly clear
      // ones are copied unchanged.
      big.set(x, y, c.a ? c : Color32{255, 0, 255, 255});
    }
  }
  std::string error;
  EXPECT_TRUE(Screenshot::SavePng(big, std::filesystem::path(TESSERA_BINARY_DIR) / "artefacts" / "atlas_x4.png", &error)) << error;
}

}  // namespace
}  // namespace tessera
