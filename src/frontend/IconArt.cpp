/*
 * Draws small pixel pictures for icons and outfit pieces from path-like names. Generate has Parse
 * split the name into folder, family, number and part, and the folder then picks itemIcon,
 * skillIcon, buffIcon or outfitPiece. These test the family against known names and prefixes and
 * the first match returns, so the order of the tests matters. Most drawings come from letter
 * templates painted with tones of one colour, and finish adds the outline and the tier gem. When a
 * drawing comes back empty or fully transparent, Generate puts a rune tile in its place. The
 * functions keep no state between calls.
 */
#include "frontend/IconArt.hpp"

#include <array>
#include <cstdint>
#include <string>

#include "frontend/ArtPainter.hpp"
#include "frontend/MaterialShader.hpp"
#include "frontend/WorldObjectArt.hpp"

namespace tessera {

namespace {

using namespace ArtPainter;
using Rows = std::vector<std::string_view>;

// Safe on short input: substr cuts at the end of the string, so a string shorter than the prefix
// compares unequal.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The 32-bit FNV-1a hash. Its result is the same on every run and platform, which colours derived
// from names rely on; the cast to an unsigned byte keeps signed and unsigned char builds in
// agreement.
std::uint32_t nameHash(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return h;
}

// 'x' the material, 'y' its light, 'z' its shadow, 'k' gold trim, 'w' white or ink.
PixelImage shape(const Rows& rows, C material, C trim = kGold, C white = rgb(244, 244, 236)) {
  // One colour yields all three tones, so the same template serves every tier just by passing
  // another material.
  Tones t = tonesOf(material);
  PixelImage img(16, 16);
  paint(img, rows, Palette().with('x', t.mid).with('y', t.light).with('z', t.dark).with('k', trim).with('w', white));
  return img;
}

// Tiers two and up wear a gem in the lower-right corner, the same place on every icon.
void tierPip(PixelImage& img, int tier) {
  if (tier < 2) return;
  Tones t = tonesOf(IconArt::TierColor(tier));
  // Covers pixels 12 to 14 in both directions, lit at the top left and shaded at the bottom right.
  img.fillRect(12, 12, 3, 3, t.mid);
  img.set(12, 12, t.light);
  img.set(14, 14, t.dark);
}

// The outline goes first so that the gem is painted over it and gets no outline of its own. The
// default tier 0 draws no gem.
PixelImage finish(PixelImage img, int tier = 0) {
  outline(img);
  tierPip(img, tier);
  return img;
}

// Each string is one pixel row from the top and each letter one pixel, with '.' for the
// background. The letters are those that shape maps to colours.
const Rows kShield = {"................", "...kkkkkkkkkk...", "...kyyyyxxxxk...", "...kyyyxxxxxk...",
                      "...kyyxxkxxxk...", "...kyxxkkkxxk...", "...kxxxxkxxxk...", "...kxxxxxxxzk...",
                      "....kxxxxxzk....", "....kxxxxxzk....", ".....kxxxzk.....", "......kxzk......",
                      ".......kk......."};
const Rows kHelmet = {"................", "................", ".....xxxxxx.....", "....xyyxxxxx....",
                      "...xyyxxxxxxz...", "...xyxxxxxxxz...", "...xxxxxxxxxz...", "...xzzzzzzzzz...",
                      "...xk......kz...", "...xk......kz...", "...xxk....kxz..."};
const Rows kArmour = {"................", "..xx........xx..", "..xxxx....xxxx..", "..xyyxxxxxxxxz..",
                      "..xyxxxkkxxxxz..", "...xyxxkkxxxz...", "...xxxxxxxxxz...", "...xxxxxxxxxz...",
                      "...xxxxxxxxxz...", "...kkkkkkkkkk...", "...xxxxxxxxxz...", "....zzzzzzzz...."};
const Rows kLegs = {"................", "....kkkkkkkk....", "....xyxxxxxz....", "....xyxxxxxz....",
                    "....xyxz.xxz....", "....xyxz.xxz....", "....xyxz.xxz....", "....xyxz.xxz....",
                    "....xyxz.xxz....", "....xxxz.xxz....", "...zzzz..zzzz..."};
const Rows kBoot = {"................", "................", ".....xxxx.......", ".....yxxz.......",
                    ".....yxxz.......", ".....yxxz.......", ".....yxxz.......", ".....yxxxxxx....",
                    ".....xxxxxxxz...", ".....zzzzzzzz..."};
const Rows kGlove = {"................", "......x.x.......", ".....xyxyxx.....", ".....xyxyxyx....",
                     ".....xyxxxxx....", "..xx.xxxxxxx....", "..xyxxxxxxxz....", "...xxxxxxxxz....",
                     "....xxxxxxz.....", "....kkkkkk......", "....xxxxxz......"};
// The six empty strings stand for blank rows and push the belt down to rows 6 to 9.
const Rows kBelt = {"", "", "", "", "", "", "..xxxxxkkkxxxxx.", "..yyyyykzkyyyyy.", "..xxxxxkkkxxxxx.",
                    "..zzzzzzzzzzzzz."};
const Rows kBag = {"................", "......zkz.......", ".......k........", "......xxx.......",
                   ".....xyxxx......", "....xyxxxxx.....", "...xyxxxxxxz....", "...xyxxxxxxz....",
                   "...xxxxxxxxz....", "...xxxxxxxxz....", "....xxxxxxz.....", ".....zzzzz......"};
const Rows kScroll = {"................", "...zyyyyyyyyz...", "...zxxxxxxxxz...", "....xxxxxxxx....",
                      "....xwwwwwxx....", "....xxxxxxxx....", "....xwwwwxxx....", "....xxxxxxxx....",
                      "....xwwwwwxx....", "....xxxxxkkx....", "...zyyyyykkyz...", "...zxxxxxxxxz..."};
const Rows kGem = {"................", "................", ".....yyyyyy.....", "....yyxxxxxx....",
                   "...yxxxxxxxxz...", "....xxxxxxxz....", ".....xxxxxz.....", "......xxxz......",
                   ".......xz......."};
const Rows kSkull = {"................", "................", ".....wwwwww.....", "....wwwwwwww....",
                     "...wwwwwwwwww...", "...wwzzwwzzww...", "...wwzzwwzzww...", "...wwwwzzwwww...",
                     "....wwwwwwww....", ".....wzwzwz.....", ".....wwwwww....."};
// The murderer's skull wears horns: it differs from the attacker's by shape, not only by colour.
const Rows kSkullHorned = {"..k..........k..", "..kk........kk..", "...kkwwwwwwkk...", "....wwwwwwww....",
                           "...wwwwwwwwww...", "...wwzzwwzzww...", "...wwzzwwzzww...", "...wwwwzzwwww...",
                           "....wwwwwwww....", ".....wzwzwz.....", ".....wwwwww....."};
const Rows kWizardHat = {".......xx.......", "......xyxx......", "......xyxx......", ".....xyxxxx.....",
                         ".....xkkkkx.....", "...xxxxxxxxxx..."};
const Rows kStrawHat = {"", "", ".....xxxxxx.....", "....xyyxxxxx....", "....zzzzzzzz....", "..xxxxxxxxxxxx.."};
const Rows kCrown = {"", "...k..k..k..k...", "...kk.kk.kk.kk..", "...kkkkkkkkkkk..", "...kzkkzkkzkkk..",
                     "...kkkkkkkkkkk.."};

// The number goes to the drawing for ordinary potions, while the two elixirs fix it at 2 and 3 and
// ignore the one in the name. A family not named here comes out red.
PixelImage potionFor(std::string_view family, int number) {
  if (family == "PotionMana") return ArtGenerator::Potion(number, rgb(60, 90, 230));
  if (family == "PotionXp") return ArtGenerator::Potion(number, rgb(230, 210, 50));
  if (family == "StaminaPotion") return ArtGenerator::Potion(number, rgb(60, 200, 90));
  if (family == "PotionElixir") return ArtGenerator::Potion(2, rgb(170, 70, 220));
  if (family == "GreaterElixir") return ArtGenerator::Potion(3, rgb(200, 60, 200));
  return ArtGenerator::Potion(number, rgb(220, 50, 60));
}

// The index is what WeaponIcon and WeaponOverlay take, or -1 for no weapon. Prefixes are compared,
// so longer names such as a practice or visual sword still count as swords. The order matches
// classOf, because skillIcon passes a class index to WeaponIcon: Warrior gets the sword, Hunter
// the bow, Mage the wand and Priest the mace.
int weaponClass(std::string_view family) {
  if (startsWith(family, "Sword")) return 0;
  if (startsWith(family, "Bow")) return 1;
  if (startsWith(family, "Wand")) return 2;
  if (startsWith(family, "Mace")) return 3;
  return -1;
}

// Also matches by prefix, so a class name followed by a piece of clothing still finds its class;
// -1 means none.
int classOf(std::string_view family) {
  for (int c = 0; c < 4; ++c) {
    static constexpr std::array<std::string_view, 4> names = {"Warrior", "Hunter", "Mage", "Priest"};
    if (startsWith(family, names[c])) return c;
  }
  return -1;
}

// An index outside 0 to 3, including the -1 from classOf, falls back to the Warrior's red, so
// callers need not check first.
C classColor(int c) {
  static constexpr std::array<C, 4> colours = {rgb(178, 46, 46), rgb(64, 128, 56), rgb(70, 80, 190), rgb(230, 200, 110)};
  return colours[c < 0 || c > 3 ? 0 : c];
}

// Crystals reuse the gem template and ignore the seed. Other materials are a lump whose light
// speckles vary with the seed.
PixelImage nugget(C colour, int seed, bool crystal) {
  if (crystal) return shape(kGem, colour);
  PixelImage img(16, 16);
  ellipse(img, 16, 18, 11, 9, tonesOf(colour));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // The alpha test keeps speckles inside the lump; without it they would appear on the
      // transparent background.
      if (img.at(x, y).a && noise(x, y, seed) % 7 == 0) img.set(x, y, tonesOf(colour).light);
    }
  }
  return img;
}

// The hole is drawn into a second image that serves only as a mask: its alpha says which pixels of
// the band to clear, its colour is never used. The gem comes last so that the cut cannot remove
// part of it.
PixelImage ringIcon(C gem) {
  PixelImage img(16, 16);
  ellipse(img, 16, 20, 11, 9, {kGoldLight, kGold, kGoldDark});
  PixelImage hole(16, 16);
  ellipse(hole, 16, 20, 6, 4, {kGold, kGold, kGold});
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (hole.at(x, y).a) img.set(x, y, rgb(0, 0, 0, 0));
    }
  }
  ellipse(img, 16, 9, 6, 6, tonesOf(gem));
  return img;
}

PixelImage necklaceIcon(C gem) {
  PixelImage img(16, 16);
  // The chain is a V: it starts at (3, 3), reaches its lowest point (8, 8) at i = 5 and climbs
  // back to (13, 3).
  for (int i = 0; i <= 10; ++i) img.set(3 + i, 3 + (i < 5 ? i : 10 - i), kGold);
  ellipse(img, 16, 22, 7, 7, tonesOf(gem));
  return img;
}

// Concentric rings of two tones around a white core, transparent outside the circle.
PixelImage swirl(C colour) {
  PixelImage img(16, 16);
  Tones t = tonesOf(colour);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Distances are in half pixels, which puts the centre between pixels 7 and 8 and keeps the
      // disc symmetric. The radius of 12 is therefore 6 pixels. Squared distances of 0 to 39 are
      // light, 40 to 79 mid, 80 to 119 light, and the rest up to 144 mid.
      int dx = 2 * x + 1 - 16, dy = 2 * y + 1 - 16, d = dx * dx + dy * dy;
      if (d <= 12 * 12) img.set(x, y, ((d / 40) % 2) ? t.mid : t.light);
    }
  }
  img.fillRect(7, 7, 2, 2, rgb(255, 255, 255));
  return img;
}

// The flame is painted after the crossed logs so that it stands in front of them.
PixelImage campfire() {
  PixelImage img(16, 16);
  line(img, 3, 13, 12, 10, kWood);
  line(img, 3, 10, 12, 13, kWoodLight);
  ellipse(img, 16, 16, 7, 11, {rgb(255, 240, 140), rgb(255, 160, 40), rgb(220, 70, 30)});
  return img;
}

PixelImage medal() {
  PixelImage img(16, 16);
  line(img, 5, 1, 8, 7, rgb(60, 90, 200));
  line(img, 10, 1, 7, 7, rgb(200, 50, 50));
  ellipse(img, 16, 21, 10, 10, {kGoldLight, kGold, kGoldDark});
  return img;
}

PixelImage rune(std::string_view name) {
  std::uint32_t h = nameHash(name);
  // Each channel lies between 60 and 219, so the tile is never near black. A hash of 1000 would
  // give red 60 + 40 = 100, green 60 + 3 = 63 and blue 60.
  C colour = rgb(60 + static_cast<int>(h % 160), 60 + static_cast<int>((h >> 8) % 160), 60 + static_cast<int>((h >> 16) % 160));
  PixelImage img(16, 16);
  Tones t = tonesOf(colour);
  img.fillRect(2, 2, 12, 12, t.mid);
  img.fillRect(2, 2, 12, 1, t.light);
  img.fillRect(2, 13, 12, 1, t.dark);
  line(img, 5, 5, 10, 10, rgb(244, 244, 236));
  line(img, 10, 5, 5, 10, rgb(244, 244, 236));
  return img;
}

// Tries the families from top to bottom and returns at the first match. An unknown family yields
// an empty image, which Generate replaces with a rune.
PixelImage itemIcon(std::string_view family, int n) {
  // Numbers above 6 wrap round the six tiers: 7 becomes 1, 12 becomes 6 and 13 becomes 1. A name
  // without digits keeps 0, which means no gem.
  int tier = n > 6 ? (n - 1) % 6 + 1 : n;
  // Tier 0 borrows the colour of tier 1, so an unnumbered item looks like the first tier.
  C metal = IconArt::TierColor(tier < 1 ? 1 : tier);
  if (int w = weaponClass(family); w >= 0) {
    PixelImage img = ArtGenerator::WeaponIcon(w);
    // Turns the hue by 90 for each step of the number, so 2 gives 180. This happens before finish,
    // so the outline and gem keep their own colours.
    if (family.find("Visual") != std::string_view::npos) img = MaterialShader::Apply(img, {static_cast<float>(n * 90)});
    // Practice weapons pass tier 0 and so never show a gem, whatever their number.
    return finish(img, family.find("Practice") != std::string_view::npos ? 0 : tier);
  }
  if (family == "Shield") return finish(shape(kShield, metal), tier);
  if (family == "Head") return finish(shape(kHelmet, metal), tier);
  if (family == "Chest") return finish(shape(kArmour, metal), tier);
  if (family == "Legs") return finish(shape(kLegs, metal), tier);
  if (family == "Foot") return finish(shape(kBoot, metal), tier);
  if (family == "Hand") return finish(shape(kGlove, metal), tier);
  if (family == "Belt") return finish(shape(kBelt, metal), tier);
  if (family == "Ring") return finish(ringIcon(metal), tier);
  if (family == "Necklace") return finish(necklaceIcon(metal), tier);
  // Bags stay leather brown and show their size by the gem alone, one tier ahead: number 1 already
  // wears the gem of tier 2.
  if (family == "Bag") return finish(shape(kBag, IconArt::TierColor(1)), tier + 1);
  if (family.find("Potion") != std::string_view::npos || family.find("Elixir") != std::string_view::npos) {
    // A potion without a number is drawn as number 1.
    return potionFor(family, n == 0 ? 1 : n);
  }
  if (family.find("Scroll") != std::string_view::npos) {
    // The seal takes the trim slot of the template. Scrolls with no colour of their own use the
    // tier two above, so number 1 gets the gold of tier 3.
    C seal = family == "ReturnScroll" ? rgb(60, 110, 220) : family == "BlessingScroll" ? kGold
             : family == "MonsterScroll" ? rgb(200, 40, 40) : family == "MendingScroll" ? rgb(70, 190, 110)
             : IconArt::TierColor(tier + 2);
    // The last colour replaces the default white, turning the 'w' rows into brown lines of
    // writing. No tier is passed because the seal already tells scrolls apart.
    return finish(shape(kScroll, rgb(226, 206, 156), seal, rgb(150, 120, 80)));
  }
  if (startsWith(family, "Warp")) {
    C c = family == "WarpDungeon" ? rgb(130, 60, 190) : family == "WarpForest" ? rgb(60, 170, 70) : rgb(220, 190, 60);
    return finish(swirl(c));
  }
  if (family.ends_with("Key")) return WorldObjectArt::Key();
  if (family == "Gold") return ArtGenerator::Gold();
  if (family == "Stamina") return ArtGenerator::Generate("Items/Stamina")->image;
  if (family == "GoldPouch") { PixelImage b = shape(kBag, rgb(150, 100, 50)); b.fillRect(6, 7, 3, 3, kGold); return finish(b); }
  if (family == "Gem") return finish(shape(kGem, rgb(90, 220, 240)));
  if (family == "GemPouch") { PixelImage b = shape(kBag, rgb(110, 60, 150)); b.fillRect(6, 7, 3, 3, rgb(90, 220, 240)); return finish(b); }
  if (family == "Arrow" || family == "SteelArrow") {
    PixelImage img(16, 16);
    line(img, 3, 12, 11, 4, kWoodLight);
    C tip = family == "Arrow" ? kSteelDark : kSteel;
    img.fillRect(11, 2, 3, 3, tip);
    line(img, 2, 11, 4, 13, rgb(240, 240, 240));
    return finish(img);
  }
  struct Material {
    std::string_view name;
    C colour;
    bool crystal;
  };
  static constexpr std::array<Material, 9> materials = {{
      {"IronOre", rgb(150, 130, 120), false},      {"Oridecon", rgb(70, 110, 200), false},
      {"SlimeGel", rgb(90, 200, 90), false},       {"BoneShard", rgb(230, 226, 210), false},
      {"WolfPelt", rgb(150, 150, 160), false},     {"SoulDust", rgb(160, 90, 200), false},
      {"PrismaticShard", rgb(240, 130, 220), true}, {"AbyssCrystal", rgb(90, 40, 130), true},
      {"EternalEssence", rgb(250, 240, 170), false},
  }};
  // Names must match exactly here. The hash modulo 97 gives each material a small seed from 0 to
  // 96 for its speckles.
  for (const Material& m : materials) {
    if (family == m.name) return finish(nugget(m.colour, static_cast<int>(nameHash(m.name) % 97), m.crystal));
  }
  if (family == "TreasureBox" || family == "PotionBox" || family == "WarriorBox" || family == "AncientChest") {
    // The hash picks one of six hues from 0 to 300 in steps of 60, so a name keeps its colour but
    // two names may share one.
    float hue = static_cast<float>(nameHash(family) % 6) * 60.0f;
    return MaterialShader::Apply(ArtGenerator::Chest(false), {family == "TreasureBox" ? 0.0f : hue});
  }
  if (family == "PetWolf") return ArtGenerator::Wolf();
  if (family == "Campfire") return finish(campfire());
  if (family == "TitleHero") return finish(medal());
  // The face is painted through the 'w' slot, so the black material only supplies the shadow tone
  // for the eyes and teeth. Number 0 is the plain skull and any other number the horned one.
  if (family == "SkullPvp") {
    return finish(n == 0 ? shape(kSkull, rgb(0, 0, 0), kGold, rgb(236, 232, 220))
                         : shape(kSkullHorned, rgb(0, 0, 0), kGold, rgb(230, 90, 80)));
  }
  if (family == "HatWizard") return finish(shape(kWizardHat, rgb(104, 56, 168)));
  if (family == "HatStraw") return finish(shape(kStrawHat, rgb(226, 196, 100)));
  if (family == "HatCrown") return finish(shape(kCrown, kGold, kGold));
  // Must stay below the exact names: a box whose name begins with a class would match this prefix
  // test and be drawn as a character.
  if (int c = classOf(family); c >= 0) return ArtGenerator::ClassSprite(c, 0);
  return PixelImage();
}

// The class sets the tile colour and the number picks the glyph: 0 the class weapon, 1 a slash, 2
// a disc, 3 and above a star. An unknown class gets a red tile, and the sword for number 0.
PixelImage skillIcon(std::string_view family, int n, bool cooldown) {
  int c = classOf(family);
  Tones t = tonesOf(classColor(c));
  PixelImage img(16, 16);
  img.fillRect(1, 1, 14, 14, t.dark);
  img.fillRect(2, 2, 12, 12, t.mid);
  C glyph = rgb(250, 250, 240);
  if (n == 0) {
    // Cropping one pixel from each side and pasting at (1, 1) leaves the weapon where it was,
    // within the tile.
    img.copyFrom(ArtGenerator::WeaponIcon(c < 0 ? 0 : c).crop(1, 1, 14, 14), 1, 1);
  } else if (n == 1) {
    line(img, 4, 11, 11, 4, glyph);
    line(img, 5, 11, 11, 5, glyph);
  } else if (n == 2) {
    ellipse(img, 16, 16, 8, 8, {glyph, glyph, tonesOf(glyph).dark});
  } else {
    line(img, 8, 3, 8, 12, glyph);
    line(img, 3, 8, 12, 8, glyph);
    line(img, 5, 5, 10, 10, glyph);
    line(img, 10, 5, 5, 10, glyph);
  }
  if (cooldown) {  // the same icon, drained of colour and dimmed
    for (Color32& p : img.pixels()) {
      // Dividing the sum by 6 gives half the average brightness: white becomes 765 / 6 = 127. The
      // sum is computed as int and the result always fits a byte. Alpha is kept, so the shape
      // stays the same.
      auto g = static_cast<std::uint8_t>((p.r + p.g + p.b) / 6);
      p = {g, g, g, p.a};
    }
  }
  return img;
}

// Every buff has the same disc and white cross, so only the colour tells them apart. An unknown
// name keeps the grey default rather than getting a rune, and the number in the name has no
// effect.
PixelImage buffIcon(std::string_view family) {
  struct Buff {
    std::string_view name;
    C colour;
  };
  static constexpr std::array<Buff, 7> buffs = {{{"Blessing", rgb(240, 200, 70)}, {"Clarity", rgb(80, 140, 240)},
                                                  {"Fortune", rgb(70, 190, 90)},  {"Frozen", rgb(150, 220, 250)},
                                                  {"GuildBanner", rgb(200, 50, 50)}, {"Haste", rgb(250, 230, 80)},
                                                  {"Regeneration", rgb(80, 220, 110)}}};
  C colour = rgb(160, 160, 170);
  for (const Buff& b : buffs) {
    if (b.name == family) colour = b.colour;
  }
  PixelImage img(16, 16);
  ellipse(img, 16, 16, 13, 13, tonesOf(colour));
  C w = rgb(255, 255, 255);
  line(img, 8, 4, 8, 11, w);
  line(img, 5, 7, 11, 7, w);
  return finish(img);
}

// Outfit pieces are the parts of the body templates they cover, in the piece's colours, so
// they sit exactly on the drawn character.
PixelImage outfitPiece(std::string_view family, int n, std::string_view part) {
  // Only "up" and "side" choose another view. The parts "hand" and "foot", like "down" or no part
  // at all, use the front template.
  int facing = part == "up" ? 1 : part == "side" ? 2 : 0;
  const auto& rows = ArtGenerator::CharacterTemplates()[facing];
  // Head pieces take their own path and return early. Those without a template of their own are
  // hair, cut from the top five rows of the body.
  bool hat = startsWith(family, "Hat") || startsWith(family, "HeadBody") || family == "skull";
  PixelImage img(16, 16);
  if (hat) {
    if (family == "HatWizard") paint(img, kWizardHat, Palette().with('x', rgb(104, 56, 168)).with('y', rgb(140, 90, 200)).with('k', kGold));
    else if (family == "HatStraw") paint(img, kStrawHat, Palette().with('x', rgb(226, 196, 100)).with('y', rgb(246, 226, 140)).with('z', rgb(170, 140, 60)));
    else if (family == "HatCrown") paint(img, kCrown, Palette().with('k', kGold).with('z', rgb(220, 40, 60)));
    else if (family == "skull" && n == 0) paint(img, kSkull, Palette().with('w', rgb(236, 232, 220)).with('z', kOutline));
    else if (family == "skull") paint(img, kSkullHorned, Palette().with('w', rgb(230, 90, 80)).with('z', kOutline).with('k', kGold));
    else {
      C hair = n == 2 ? rgb(200, 160, 60) : rgb(90, 60, 40);
      std::vector<std::string_view> top(rows.begin(), rows.begin() + 5);
      paint(img, top, Palette().with('h', hair));
    }
    outline(img);
    return img;
  }
  if (int w = weaponClass(family); w >= 0) {
    PixelImage weapon = ArtGenerator::WeaponOverlay(w, facing);
    // Every weapon overlay is shifted in hue by its number and returned without the outline that
    // the other pieces get.
    return MaterialShader::Apply(weapon, {static_cast<float>(n * 90)});
  }
  int c = classOf(family);
  // Robes wear the light tone of the class colour. Other clothing takes the tier one above its
  // number, so "Hunter1_side" uses tier 2, steel.
  C cloth = family.find("Robe") != std::string_view::npos ? tonesOf(classColor(c)).light : IconArt::TierColor(n + 1);
  Tones t = tonesOf(cloth);
  Palette pal;
  // The palette works as the selector: it holds only the template letters of the wanted part, 's'
  // for skin, 'f' for feet, or 'a' and 'A' for the clothing.
  if (part == "hand") pal.with('s', t.mid);
  else if (part == "foot") pal.with('f', t.dark);
  else pal.with('a', t.mid).with('A', t.dark);
  if (part == "hand") {
    // Only the hands: the skin of the arm rows, not the face.
    std::vector<std::string_view> arms(rows.begin() + 8, rows.end());
    // The rows were cut at 8, so painting starts at y = 8 to put the hands back where the full
    // template has them.
    paint(img, arms, pal, 0, 8);
  } else {
    paint(img, rows, pal);
  }
  outline(img);
  return img;
}

}  // namespace

// Tiers outside 0 to 6 fall back to entry 0, a brown close to leather, so no caller can read past
// the table.
Color32 IconArt::TierColor(int tier) {
  static constexpr std::array<C, 7> tiers = {rgb(140, 100, 60),  rgb(150, 108, 66), rgb(176, 182, 198), rgb(232, 190, 64),
                                             rgb(150, 80, 210), rgb(214, 56, 60),  rgb(80, 210, 232)};
  return tiers[tier < 0 || tier > 6 ? 0 : tier];
}

// Cuts the name from both ends. "icons/skills/Mage2Cooldown.png" loses its folder, then ".png",
// then "Cooldown", leaving family "Mage" and number 2. The views in the result point into the
// caller's text, so that text must outlive them.
std::optional<IconArt::ParsedName> IconArt::Parse(std::string_view name) {
  ParsedName p;
  for (std::string_view folder : {"icons/items/", "icons/skills/", "icons/buffs/", "outfits/"}) {
    if (startsWith(name, folder)) {
      p.folder = folder.substr(0, folder.size() - 1);
      name.remove_prefix(folder.size());
    }
  }
  // Refuses names outside the four folders, deeper subfolders, and anything empty or longer than
  // 64 characters after the folder.
  if (p.folder.empty() || name.empty() || name.size() > 64 || name.find('/') != std::string_view::npos) {
    return std::nullopt;
  }
  // The extension must go first because the later steps read from the end of the name.
  if (name.size() > 4 && name.substr(name.size() - 4) == ".png") name.remove_suffix(4);
  // Splits at the first underscore; any further ones stay in the part.
  if (auto u = name.find('_'); u != std::string_view::npos) {
    p.part = name.substr(u + 1);
    name = name.substr(0, u);
  }
  constexpr std::string_view kCooldown = "Cooldown";
  // Requires something before the suffix, so a name that is just "Cooldown" remains a family.
  if (name.size() > kCooldown.size() && name.substr(name.size() - kCooldown.size()) == kCooldown) {
    p.cooldown = true;
    name.remove_suffix(kCooldown.size());
  }
  std::size_t digits = name.size();
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  p.family = name.substr(0, digits);
  std::string_view number = name.substr(digits);
  // A name made only of digits has no family and is refused. At most three digits keep the number
  // within 999, so the sum below cannot overflow.
  if (p.family.empty() || number.size() > 3) return std::nullopt;
  for (char c : number) p.number = p.number * 10 + (c - '0');
  return p;
}

// Returns nothing only when Parse refuses the name; an accepted name always gets a picture.
std::optional<GeneratedSprite> IconArt::Generate(std::string_view name) {
  auto p = Parse(name);
  if (!p) return std::nullopt;
  PixelImage img;
  // Parse lets through just four folders, so the last branch can only be outfits.
  if (p->folder == "icons/items") img = itemIcon(p->family, p->number);
  else if (p->folder == "icons/skills") img = skillIcon(p->family, p->number, p->cooldown);
  else if (p->folder == "icons/buffs") img = buffIcon(p->family);
  else img = outfitPiece(p->family, p->number, p->part);
  // The rune is coloured from the full name with its folder, so the same item name in two folders
  // usually gives two colours.
  if (img.empty() || img.opaqueCount() == 0) img = finish(rune(name));
  return GeneratedSprite{std::string(name), std::move(img), {0.5f, 0.5f}};
}

}  // namespace tessera
