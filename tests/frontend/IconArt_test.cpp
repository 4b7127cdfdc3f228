/*
 * Turns asset path names into parsed parts and 16-pixel images, and checks both results. One test
 * goes through the parser alone; the others call the generator with a full name and compare the
 * returned pixels by opacity or colour. The tests share no state, so they can run in any order.
 * One of them also writes a magnified contact sheet into the build's artefacts folder, for a
 * person to look at.
 */
#include "frontend/IconArt.hpp"

#include <gtest/gtest.h>

#include <set>

#include "frontend/Screenshot.hpp"

namespace tessera {
namespace {

TEST(IconArt, ReadsFamilyTierAndPartFromThePath) {
  // Rows for rejected names give just the name and false. The remaining members are then
  // zero-initialised, so their text pointers are null and must not be compared with anything.
  struct Case {
    const char* name;
    bool ok;
    const char* folder;
    const char* family;
    int number;
    const char* part;
    bool cooldown;
  } cases[] = {
      {"icons/items/Sword3.png", true, "icons/items", "Sword", 3, "", false},
      {"icons/items/PotionMana2.png", true, "icons/items", "PotionMana", 2, "", false},
      {"icons/items/Gold.png", true, "icons/items", "Gold", 0, "", false},
      {"icons/skills/Mage2Cooldown.png", true, "icons/skills", "Mage", 2, "", true},
      {"icons/skills/HunterCooldown.png", true, "icons/skills", "Hunter", 0, "", true},
      {"outfits/Hunter1_side.png", true, "outfits", "Hunter", 1, "side", false},
      {"outfits/HatWizard_up", true, "outfits", "HatWizard", 0, "up", false},
      {"Tiles/Grass", false}, {"icons/items/", false}, {"icons/items/../x.png", false},
      {"icons/items/12345.png", false}, {"icons/items/Sword12345.png", false},
  };
  for (const Case& c : cases) {
    // A trailing number becomes the tier and is 0 when absent, a suffix after an underscore
    // becomes the part, and a trailing Cooldown becomes the flag. So
    // "icons/skills/Mage2Cooldown.png" gives family Mage, number 2, an empty part and cooldown
    // true. The outfit row without ".png" shows that the extension may be left out.
    auto p = IconArt::Parse(c.name);
    ASSERT_EQ(p.has_value(), c.ok) << c.name;
    // A name that was rightly rejected has no fields to read, and its row holds null pointers.
    if (!p) continue;
    EXPECT_EQ(p->folder, c.folder) << c.name;
    EXPECT_EQ(p->family, c.family) << c.name;
    EXPECT_EQ(p->number, c.number) << c.name;
    EXPECT_EQ(p->part, c.part) << c.name;
    EXPECT_EQ(p->cooldown, c.cooldown) << c.name;
  }
}

// A sample of what the catalogues name: every one draws, tiers of a family differ, and a
// cooldown icon is the grey twin of its skill icon.
TEST(IconArt, EveryContentNameDrawsAndTiersLookApart) {
  std::vector<std::string> names = {
      "icons/items/Sword1.png", "icons/items/Sword2.png", "icons/items/Bow6.png", "icons/items/WandPractice.png",
      "icons/items/Shield4.png", "icons/items/Head1.png", "icons/items/Chest3.png", "icons/items/Legs2.png",
      "icons/items/Foot4.png", "icons/items/Hand23.png", "icons/items/Belt1.png", "icons/items/Ring2.png",
      "icons/items/Necklace3.png", "icons/items/Bag2.png", "icons/items/Potion3.png", "icons/items/PotionXp1.png",
      "icons/items/StaminaPotion1.png", "icons/items/GreaterElixir.png", "icons/items/SpellScroll1.png",
      "icons/items/ReturnScroll.png", "icons/items/WarpForest.png", "icons/items/GoldPouch.png",
      "icons/items/Gem.png", "icons/items/Arrow.png", "icons/items/IronOre.png", "icons/items/AbyssCrystal.png",
      "icons/items/TreasureBox.png", "icons/items/PetWolf.png", "icons/items/Campfire.png",
      "icons/items/TitleHero.png", "icons/items/SkullPvp1.png", "icons/items/HatCrown.png",
      "icons/items/Warrior1.png", "icons/items/SomethingNew.png", "icons/skills/Priest3.png",
      "icons/buffs/Haste.png", "icons/buffs/Unheard.png", "outfits/Warrior1_down.png", "outfits/Mage2_up.png",
      "outfits/PriestRobe_side.png", "outfits/Hunter1_hand.png", "outfits/Hunter1_foot.png",
      "outfits/HatStraw_down.png", "outfits/SwordVisual2.png", "outfits/skull1.png", "outfits/HeadBody1_up.png"};
  // Eight icons to a row, with the row count rounded up: 46 names give (46 + 7) / 8 = 6 rows, a
  // sheet of 128 by 96 pixels.
  PixelImage sheet(16 * 8, 16 * static_cast<int>((names.size() + 7) / 8));
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto s = IconArt::Generate(names[i]);
    // Fatal, because the lines below read through the optional.
    ASSERT_TRUE(s.has_value()) << names[i];
    EXPECT_EQ(s->name, names[i]);
    EXPECT_EQ(s->image.width(), 16) << names[i];
    EXPECT_GT(s->image.opaqueCount(), 8u) << names[i];
    // Index 45 lands in column 5 of row 5, at pixel (80, 80).
    sheet.copyFrom(s->image, static_cast<int>(i % 8) * 16, static_cast<int>(i / 8) * 16);
  }
  // The opaque backdrop shows through wherever an icon is transparent, since the sheet is blended
  // over it. Dividing the target coordinates by 4 repeats each source pixel in a 4 by 4 block.
  PixelImage big(sheet.width() * 4, sheet.height() * 4, {60, 60, 70, 255});
  for (int y = 0; y < big.height(); ++y) {
    for (int x = 0; x < big.width(); ++x) big.blend(x, y, sheet.at(x / 4, y / 4));
  }
  Screenshot::SavePng(big, std::filesystem::path(TESSERA_BINARY_DIR) / "artefacts" / "icons_x4.png");

  EXPECT_NE(IconArt::Generate("icons/items/Sword1.png")->image, IconArt::Generate("icons/items/Sword4.png")->image);
  EXPECT_NE(IconArt::Generate("outfits/Warrior1_down.png")->image, IconArt::Generate("outfits/Warrior1_up.png")->image);
  auto skill = IconArt::Generate("icons/skills/Warrior2.png")->image;
  auto grey = IconArt::Generate("icons/skills/Warrior2Cooldown.png")->image;
  // Fewer or more opaque pixels in the twin would mean that its shape had changed along with its
  // colour.
  ASSERT_EQ(skill.opaqueCount(), grey.opaqueCount());
  // Equal red, green and blue means grey. Transparent pixels are held to it as well, because alpha
  // is not looked at.
  for (Color32 p : grey.pixels()) EXPECT_TRUE(p.r == p.g && p.g == p.b);
  EXPECT_FALSE(IconArt::Generate("Monsters/Nothing").has_value()) << "only icon folders get a fallback";
}

// The attacker's and the murderer's marks differ in outline, not only in colour: someone who
// cannot tell the two colours apart still tells the marks apart.
TEST(IconArt, TheMurderersMarkHasAnotherShapeThanTheAttackersMark) {
  // Both pairs are checked: the item icon and the mark among the outfits.
  for (const auto& [attacker, murderer] : {std::pair{"icons/items/SkullPvp0.png", "icons/items/SkullPvp1.png"},
                                           std::pair{"outfits/skull0.png", "outfits/skull1.png"}}) {
    PixelImage a = IconArt::Generate(attacker)->image, m = IconArt::Generate(murderer)->image;
    int differ = 0;
    for (int y = 0; y < 16; ++y) {
      // Counts the positions where exactly one of the two images has a visible pixel; colour plays
      // no part. At least 8 of the 256 positions must differ.
      for (int x = 0; x < 16; ++x) differ += (a.at(x, y).a != 0) != (m.at(x, y).a != 0) ? 1 : 0;
    }
    EXPECT_GE(differ, 8) << attacker << " and " << murderer << " share their silhouette";
  }
}

TEST(IconArt, OutfitPiecesSitOnTheBody) {
  // An armour piece covers only body pixels of the same facing (plus its outline ring).
  PixelImage body = ArtGenerator::ClassSprite(0, 0);
  PixelImage armour = IconArt::Generate("outfits/Warrior2_down.png")->image;
  int outside = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Pixels of exactly the outline colour are skipped, because the ring around a piece may lie
      // beyond the body. Any other visible armour pixel over an empty body pixel counts as
      // outside.
      if (armour.at(x, y).a && armour.at(x, y) != Color32{24, 20, 37, 255} && body.at(x, y).a == 0) ++outside;
    }
  }
  EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace tessera
