/*
 * Paints the game's sprites pixel by pixel and hands them out as named images. The functions at
 * the top draw one picture apiece, from rectangles, lines, ellipses and grids of letters that a
 * palette turns into colours; row 0 is the top of the picture. The people share one set of body
 * grids, on which clothes colours and weapons are put before the outline is drawn. The public
 * methods collect the pictures in groups, GenerateAll joins the groups, and Generate finds one by
 * name or makes a grey version of it for tinting.
 */
#include "frontend/ArtGenerator.hpp"

#include <array>
#include <cstdint>

#include "frontend/ArtPainter.hpp"
#include "frontend/IconArt.hpp"
#include "frontend/MarketArt.hpp"
#include "frontend/WorldObjectArt.hpp"

namespace tessera {

namespace {

using namespace ArtPainter;

// The pivot defaults to the middle of the image. Name and image come in by value and are moved on,
// so a freshly painted image is handed over without copying its pixels.
GeneratedSprite sprite(std::string name, PixelImage image, Vector2 pivot = {0.5f, 0.5f}) {
  return {std::move(name), std::move(image), pivot};
}

// ---------------------------------------------------------------- tiles

PixelImage speckled(Tones t, int seed, int darkIn16, int lightIn16) {
  PixelImage img(16, 16, t.mid);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Splits the 16 possible remainders: with 2 dark and 2 light, 0 and 1 become dark, 2 and 3
      // light, and the other twelve keep the middle tone. The two counts together should stay
      // below 16 for that tone to show.
      int n = static_cast<int>(noise(x, y, seed) % 16);
      if (n < darkIn16) img.set(x, y, t.dark);
      else if (n < darkIn16 + lightIn16) img.set(x, y, t.light);
    }
  }
  return img;
}

PixelImage grassTile() {
  Tones t{rgb(118, 190, 82), rgb(88, 162, 66), rgb(64, 130, 54)};
  PixelImage img = speckled(t, 1, 2, 2);
  // Starts at row 1 because a blade also lights the pixel above it. The blades use seed 2 where
  // the speckles use 1, so the two patterns do not follow each other.
  for (int y = 1; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (noise(x, y, 2) % 23 == 0) {  // a blade: two lit pixels over a shadow
        img.set(x, y, t.light);
        img.set(x, y - 1, t.light);
        img.set(x, y + 1, t.dark);
      }
    }
  }
  return img;
}

PixelImage pathTile() {
  PixelImage img = speckled({rgb(196, 158, 108), rgb(170, 130, 86), rgb(140, 104, 66)}, 3, 3, 2);
  // Stops one short of the edge both ways, since a pebble with its shadow covers 2 by 2 pixels.
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 15; ++x) {
      if (noise(x, y, 4) % 53 == 0) {  // pebble
        img.set(x, y, rgb(186, 180, 170));
        img.set(x + 1, y, rgb(160, 154, 146));
        img.set(x, y + 1, rgb(116, 90, 60));
        img.set(x + 1, y + 1, rgb(116, 90, 60));
      }
    }
  }
  return img;
}

PixelImage waterTile() {
  Tones t{rgb(124, 180, 236), rgb(56, 114, 200), rgb(42, 90, 168)};
  // No random light speckles here, so the wave crests are the one light thing on the tile.
  PixelImage img = speckled(t, 5, 2, 0);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Two bands of 8 rows carry one wave shape, the lower shifted by 4 pixels. Row 2 is lit at x
      // 2 to 4 and 10 to 12 in the upper band, and at 6 to 8, 14, 15 and 0 in the lower. The shape
      // repeats every 8 pixels, so it runs on across the edge of neighbouring tiles.
      int band = y / 8, row = y % 8, phase = (x + band * 4) % 8;
      if ((row == 2 && phase >= 2 && phase <= 4) || (row == 3 && (phase == 1 || phase == 5))) {
        img.set(x, y, t.light);
      }
    }
  }
  return img;
}

PixelImage brickTile(Tones stone, C mortar, int brickW, int brickH) {
  PixelImage img(16, 16, stone.mid);
  for (int y = 0; y < 16; ++y) {
    int course = y / brickH, row = y % brickH;
    for (int x = 0; x < 16; ++x) {
      // Odd courses shift by half a brick: with bricks 8 wide the upright joints lie at x 0 and 8
      // in course 0 and at 4 and 12 in course 1. The width has to divide 16 for the joints to
      // continue in the next tile.
      int col = (x + (course % 2) * (brickW / 2)) % brickW;
      // The order of the tests settles the corners: mortar beats the lit top and left edges, and
      // those beat the dark bottom edge, so the lower left corner of a brick is light.
      if (row == 0 || col == 0) img.set(x, y, mortar);
      else if (row == 1 || col == 1) img.set(x, y, stone.light);
      else if (row == brickH - 1) img.set(x, y, stone.dark);
      else if (noise(x, y, 6) % 19 == 0) img.set(x, y, stone.dark);
    }
  }
  return img;
}

PixelImage sandTile() {
  Tones t{rgb(242, 224, 164), rgb(226, 200, 132), rgb(200, 172, 106)};
  PixelImage img = speckled(t, 7, 2, 2);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // x + 2y being a multiple of 13 gives slanting lines, at x 11 in row 1 and x 9 in row 2. The
      // noise test leaves gaps so that they do not look ruled.
      if ((x + 2 * y) % 13 == 0 && noise(x, y, 8) % 3 != 0) img.set(x, y, t.dark);  // ripples
    }
  }
  return img;
}

PixelImage dungeonTile() {
  Tones t{rgb(88, 84, 106), rgb(66, 62, 82), rgb(50, 46, 64)};
  PixelImage img(16, 16, t.mid);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Cuts the tile into four slabs of 8 by 8. The joint is tested first and the lit edge beside
      // it second, which leaves the dark specks to the inside of a slab.
      if (x % 8 == 0 || y % 8 == 0) img.set(x, y, rgb(38, 34, 50));
      else if (x % 8 == 1 || y % 8 == 1) img.set(x, y, t.light);
      else if (noise(x, y, 9) % 17 == 0) img.set(x, y, t.dark);
    }
  }
  return img;
}

// ---------------------------------------------------------------- obstacles

PixelImage treeSprite() {
  PixelImage img(16, 16);
  img.fillRect(7, 10, 3, 5, kWood);
  img.fillRect(7, 10, 1, 5, kWoodLight);
  // Centre and radii are in half pixels, so this crown is centred at 8, 6.5 with radii 6.5 and
  // 5.5. It comes after the trunk in order to cover its upper end.
  ellipse(img, 16, 13, 13, 11, {rgb(92, 170, 72), rgb(62, 136, 58), rgb(40, 100, 46)});
  for (int y = 2; y < 10; ++y) {
    for (int x = 3; x < 13; ++x) {
      // The alpha test keeps the dark leaves on the painted crown and off the transparent ground
      // around it.
      if (img.at(x, y).a && noise(x, y, 10) % 11 == 0) img.set(x, y, rgb(40, 100, 46));
    }
  }
  outline(img);
  return img;
}

PixelImage rockSprite() {
  PixelImage img(16, 16);
  ellipse(img, 16, 20, 13, 9, {rgb(178, 178, 186), rgb(138, 138, 150), rgb(100, 100, 114)});
  line(img, 8, 7, 10, 10, rgb(100, 100, 114));
  line(img, 10, 10, 9, 12, rgb(100, 100, 114));
  outline(img);
  return img;
}

PixelImage wallSprite() {
  PixelImage img = brickTile({rgb(176, 130, 104), rgb(150, 108, 86), rgb(116, 80, 66)}, rgb(78, 56, 50), 8, 4);
  // The next two fills cover rows 0 to 3, exactly the first course of these 4-high bricks. A
  // change of the brick height has to be matched here.
  img.fillRect(0, 0, 16, 3, rgb(196, 176, 156));  // the lit top of the wall
  img.fillRect(0, 3, 16, 1, rgb(96, 70, 60));
  return img;
}

// ---------------------------------------------------------------- characters

enum Facing { Down = 0, Up = 1, Left = 2 };

// Indexed by Facing, so the blocks must stay in the order Down, Up, Left; facing right is made by
// mirroring Left. Letters stand for head (h), skin (s), eyes (e), armour (a), its shade (A) and
// feet (f). A letter that the palette lacks is not painted, which is how the separate skin, armour
// and head wear layers come out of the same grids. Rows 0 and 1 are empty and leave room for hats
// and staff tips.
const std::vector<std::vector<std::string_view>> kCharacterRows = {
    {// down
     "................", "................", ".....hhhhhh.....", "....hhhhhhhh....",
     "....hssssssh....", "....sesssses....", "....ssssssss....", "......ssss......",
     "....aaaaaaaa....", "...saaAaaAaas...", "...saaaaaaaas...", "....aaaaaaaa....",
     "....AAAAAAAA....", "....ff....ff....", "....ff....ff....", "................"},
    {// up
     "................", "................", ".....hhhhhh.....", "....hhhhhhhh....",
     "....hhhhhhhh....", "....hhhhhhhh....", "....hhhhhhhh....", "......ssss......",
     "....aaaaaaaa....", "...saaaaaaaas...", "...saaaaaaaas...", "....aaaaaaaa....",
     "....AAAAAAAA....", "....ff....ff....", "....ff....ff....", "................"},
    {// left
     "................", "................", ".....hhhhhh.....", "....hhhhhhhh....",
     "...sssshhhhh....", "....esshhhhh....", "....sssssshh....", "......ssss......",
     ".....aaaaaa.....", "....saaaaaa.....", ".....aaaaaa.....", ".....aaaaaa.....",
     ".....AAAAAA.....", ".....ff..ff.....", ".....ff..ff.....", "................"},
};

// Outfits are written as bare lists of four colours, so changing the order of these fields would
// silently recolour the figures.
struct Outfit {
  C head, armor, armorShade, feet;
};

// The eye letter gets the usual eye colour; the skeleton and the lich put their own 'e' on top of
// the returned palette.
Palette outfitPalette(const Outfit& o, C skin = kSkin) {
  return Palette().with('h', o.head).with('s', skin).with('e', kEye).with('a', o.armor).with('A', o.armorShade)
      .with('f', o.feet);
}

// The weapon hand is on the screen right facing down, in front facing left and on the screen
// left seen from behind.
int weaponX(Facing f) { return f == Down ? 13 : (f == Left ? 3 : 2); }

void drawSword(PixelImage& img, Facing f) {
  int x = weaponX(f);
  // Rows 6 and 9 come out darker, which breaks up the blade. The guard below reaches one pixel to
  // both sides of the weapon column.
  for (int y = 4; y <= 10; ++y) img.set(x, y, y == 4 ? kSteel : (y % 3 == 0 ? kSteelDark : kSteel));
  line(img, x - 1, 11, x + 1, 11, kGold);
  img.set(x, 12, kWood);
}

void drawShield(PixelImage& img, Facing f) {
  if (f == Left) return;  // carried on the far arm
  // The side away from weaponX: column 1 when the weapon is at 13, column 12 when it is at 2.
  int x0 = f == Down ? 1 : 12;
  img.fillRect(x0, 8, 3, 5, kSteelDark);
  // Fills the middle three of the five rows, leaving steel at the top and bottom as a rim. Seen
  // from behind, it shows the wooden back instead of the red face.
  img.fillRect(x0, 9, 3, 3, f == Down ? rgb(150, 40, 40) : kWood);
  img.set(x0 + 1, 10, kGold);
}

void drawBow(PixelImage& img, Facing f) {
  // dir mirrors the bow so that it bulges away from the body: facing down it spans x 12 to 14 with
  // the string at 12, from behind x 3 to 1 with the string at 3. The string shares its column with
  // the two tips at rows 5 and 11.
  int x = weaponX(f), dir = f == Down ? 1 : -1;
  const int arc[7][2] = {{-1, 5}, {0, 6}, {1, 7}, {1, 8}, {1, 9}, {0, 10}, {-1, 11}};
  for (const auto& p : arc) img.set(x + dir * p[0], p[1], kWoodLight);
  for (int y = 6; y <= 10; ++y) img.set(x - dir, y, rgb(232, 230, 210));
  if (f == Up) {  // the quiver on the back
    img.fillRect(11, 7, 2, 5, kWood);
    img.set(11, 6, rgb(240, 240, 240));
    img.set(12, 6, rgb(210, 60, 60));
  }
}

void drawStaff(PixelImage& img, Facing f) {
  int x = weaponX(f);
  for (int y = 4; y <= 13; ++y) img.set(x, y, y % 2 ? kWood : kWoodLight);
  img.set(x, 3, rgb(120, 210, 255));
  img.set(x, 2, rgb(200, 240, 255));
  img.set(x - 1, 3, rgb(80, 160, 230));
  img.set(x + 1, 3, rgb(80, 160, 230));
}

void drawMace(PixelImage& img, Facing f) {
  int x = weaponX(f);
  for (int y = 8; y <= 12; ++y) img.set(x, y, kWood);
  img.fillRect(x - 1, 5, 3, 3, kSteelDark);
  img.set(x - 1, 5, kSteel);
  img.set(x, 6, kGold);
}

// The cone fills the two rows the body grids leave empty, and the brim pixels at 3 and 12 stand
// just outside the hair, which spans columns 4 to 11 in row 3.
void drawWizardHat(PixelImage& img, C hat) {
  img.set(7, 0, hat);
  img.set(8, 0, hat);
  img.fillRect(6, 1, 4, 1, hat);
  img.set(3, 3, hat);
  img.set(12, 3, hat);
}

// Returns the figure without an outline, so that callers can add hats and weapons first and have
// figure and gear outlined together.
PixelImage character(Facing f, const Palette& pal) {
  PixelImage img(16, 16);
  paint(img, kCharacterRows[f], pal);
  return img;
}

struct ClassLook {
  // Becomes part of the sprite names, as in "Characters/Warrior_Down", so renaming a class here
  // changes what Generate answers to.
  std::string_view name;
  Outfit outfit;
};

// The position in this array is the class index. The switches in classSprite, WeaponOverlay and
// weaponIcon use the same order, so a reordering has to be made in those places too.
const std::array<ClassLook, 4> kClassLooks = {{
    {"Warrior", {rgb(176, 180, 196), rgb(178, 46, 46), rgb(124, 30, 36), rgb(92, 64, 48)}},
    {"Hunter", {rgb(64, 128, 56), rgb(134, 92, 52), rgb(98, 66, 38), rgb(70, 50, 36)}},
    {"Mage", {rgb(104, 56, 168), rgb(56, 76, 180), rgb(38, 52, 130), rgb(60, 44, 96)}},
    {"Priest", {rgb(236, 220, 150), rgb(232, 232, 240), kGold, rgb(150, 120, 70)}},
}};

PixelImage classSprite(int classIndex, Facing f) {
  // Not range-checked here: the index must be 0 to 3, which ClassSprite makes sure of and the loop
  // in Characters keeps to.
  const ClassLook& look = kClassLooks[classIndex];
  PixelImage img = character(f, outfitPalette(look.outfit));
  switch (classIndex) {
    case 0: drawSword(img, f); drawShield(img, f); break;
    case 1: drawBow(img, f); break;
    // The hat goes first because the staff's tip overlaps its brim: it takes the pixel at 12, 3
    // facing down and the one at 3, 3 in the other two views.
    case 2: drawWizardHat(img, look.outfit.head); drawStaff(img, f); break;
    default: drawMace(img, f); break;
  }
  outline(img);
  return img;
}

// ---------------------------------------------------------------- monsters

PixelImage slimeSprite() {
  PixelImage img(16, 16);
  ellipse(img, 16, 22, 13, 9, {rgb(150, 234, 128), rgb(88, 192, 82), rgb(52, 142, 62)});
  img.set(6, 10, kEye);
  img.set(10, 10, kEye);
  img.set(5, 8, rgb(220, 255, 220));
  img.set(6, 8, rgb(220, 255, 220));
  outline(img);
  return img;
}

PixelImage batSprite() {
  // Static, so the rows are built on the first call and kept; the views point at string literals,
  // which last as long as the program. The letters here have their own meaning, apart from that of
  // the body grids.
  static const std::vector<std::string_view> rows = {
      "................", "................", "................", "......b..b......",
      "......bbbb......", ".w....bbbb....w.", ".ww..brbbrb..ww.", ".wwwwbbbbbbwwww.",
      ".wwwwwbbbbwwwww.", ".ww.wwwbbwww.ww.", ".w...w.bb.w...w.", "................",
      "................", "................", "................", "................"};
  PixelImage img(16, 16);
  paint(img, rows, Palette().with('b', rgb(112, 76, 146)).with('w', rgb(78, 50, 108)).with('r', rgb(240, 60, 60)));
  outline(img);
  return img;
}

PixelImage skeletonSprite() {
  // A person's body grid with bone tones in place of clothes and skin, so changes to the grid also
  // change this monster.
  Outfit bones{rgb(232, 228, 212), rgb(206, 200, 184), rgb(150, 144, 132), rgb(206, 200, 184)};
  Palette pal = outfitPalette(bones, rgb(232, 228, 212)).with('e', rgb(150, 20, 30));
  PixelImage img = character(Down, pal);
  for (int y = 9; y <= 11; y += 2) line(img, 5, y, 10, y, rgb(90, 84, 80));  // ribs
  drawSword(img, Down);
  outline(img);
  return img;
}

PixelImage wolfSprite() {
  static const std::vector<std::string_view> rows = {
      "................", "................", "................", "................",
      "..gg............", ".gggg...........", "ggegggggggggg..t", "nggggGGGGGGGGgtt",
      "..ggggGGGGGGggt.", "...gggggggggg...", "...gg.gg.gg.gg..", "...gg.gg.gg.gg..",
      "...dd.dd.dd.dd..", "................", "................", "................"};
  PixelImage img(16, 16);
  paint(img, rows,
        Palette().with('g', rgb(156, 156, 168)).with('G', rgb(118, 118, 132)).with('e', rgb(240, 200, 60))
            .with('n', kOutline).with('t', rgb(136, 136, 150)).with('d', rgb(90, 90, 100)));
  outline(img);
  return img;
}

PixelImage banditSprite() {
  Outfit leather{rgb(60, 52, 48), rgb(112, 84, 56), rgb(84, 62, 42), rgb(50, 40, 34)};
  PixelImage img = character(Down, outfitPalette(leather));
  // The mask has to come before the two light pixels, which lie in the same row and would be
  // painted over by it.
  line(img, 5, 6, 10, 6, rgb(40, 40, 44));  // the mask over the eyes
  img.set(6, 6, rgb(230, 230, 230));
  img.set(9, 6, rgb(230, 230, 230));
  drawSword(img, Down);
  outline(img);
  return img;
}

PixelImage lichSprite() {
  Outfit robe{rgb(96, 40, 130), rgb(110, 52, 150), rgb(70, 30, 100), rgb(60, 24, 86)};
  Palette pal = outfitPalette(robe, rgb(226, 222, 204)).with('e', rgb(120, 255, 160));
  PixelImage img = character(Down, pal);
  drawWizardHat(img, rgb(70, 30, 100));
  drawStaff(img, Down);
  // Sits right above the staff's tip at 13, 2, so it has to move along if weaponX changes for the
  // downward view.
  img.set(13, 1, rgb(120, 255, 160));  // the staff's glow
  outline(img);
  return img;
}

PixelImage boarSprite() {
  static const std::vector<std::string_view> rows = {
      "................", "................", "................", "................",
      "................", "....bb.b.b......", "..bbbbbbbbbbb...", ".tbbebBBBBBBbb..",
      "snnbbbBBBBBBBbb.", "snnbbBBBBBBBBbb.", ".tbbbbbbbbbbbbb.", "...bbbbbbbbbb...",
      "...dd.dd..dd.dd.", "...dd.dd..dd.dd.", "................", "................"};
  PixelImage img(16, 16);
  paint(img, rows,
        Palette().with('b', rgb(124, 84, 60)).with('B', rgb(98, 64, 46)).with('e', kOutline).with('n', rgb(214, 150, 140))
            .with('s', rgb(240, 236, 220)).with('t', rgb(240, 236, 220)).with('d', rgb(66, 44, 32)));
  outline(img);
  return img;
}

PixelImage ratSprite() {
  static const std::vector<std::string_view> rows = {
      "................", "................", "................", "................",
      "................", "................", "................", "...ee...........",
      "..gggg..........", ".nggegggggg.....", "ngggggGGGGGg....", "..ggggGGGGGgtt..",
      "...g.g...g.g..tt", "...............t", "................", "................"};
  PixelImage img(16, 16);
  paint(img, rows,
        Palette().with('g', rgb(150, 140, 132)).with('G', rgb(118, 110, 104)).with('e', rgb(220, 170, 170))
            .with('n', rgb(240, 150, 160)).with('t', rgb(220, 150, 150)));
  // In this grid 'e' is the colour of the ears, so the eye, also marked 'e', gets its dark pixel
  // after the painting.
  img.set(4, 9, kOutline);  // the eye
  outline(img);
  return img;
}

PixelImage spiderSprite() {
  static const std::vector<std::string_view> rows = {
      "................", "................", "................", "................",
      "..l..........l..", "...l..bbbb..l...", "....l.bbbb.l....", "..lllbBBBBblll..",
      ".l...bBBBBb...l.", "l..lllbbbblll..l", "..l..rbrrbr..l..", ".l....bbbb....l.",
      "l....l....l....l", "................", "................", "................"};
  PixelImage img(16, 16);
  paint(img, rows,
        Palette().with('b', rgb(58, 50, 66)).with('B', rgb(90, 40, 60)).with('l', rgb(44, 38, 50)).with('r', rgb(230, 40, 40)));
  outline(img);
  return img;
}

PixelImage golemSprite() {
  Tones stone{rgb(170, 166, 156), rgb(128, 124, 118), rgb(90, 88, 86)};
  PixelImage img(32, 32);
  // Painted from back to front: legs, arms, body, then head, each covering part of what came
  // before.
  img.fillRect(10, 26, 4, 4, stone.dark);
  img.fillRect(19, 26, 4, 4, stone.dark);
  ellipse(img, 10, 36, 8, 14, stone);
  ellipse(img, 54, 36, 8, 14, stone);
  ellipse(img, 32, 36, 22, 20, stone);
  ellipse(img, 32, 16, 12, 10, stone);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Moss grows on painted pixels above row 20 alone. It is put on before the glowing eyes so
      // that it cannot cover them.
      if (img.at(x, y).a && y < 20 && noise(x, y, 11) % 9 == 0) img.set(x, y, rgb(88, 150, 70));  // moss
    }
  }
  img.fillRect(13, 8, 2, 1, rgb(120, 230, 255));
  img.fillRect(18, 8, 2, 1, rgb(120, 230, 255));
  line(img, 12, 20, 16, 24, stone.dark);
  outline(img);
  return img;
}

PixelImage dragonSprite() {
  Tones scales{rgb(232, 96, 74), rgb(196, 58, 50), rgb(140, 34, 38)};
  PixelImage img(32, 32);
  // Nine lines fan out from the shoulder at 14, 16 to a slanting upper edge that runs from 4, 3 to
  // 12, 7. The second loop draws from the same edge down to row 14, which fills the membrane.
  // Wing, tail and legs come before the body so that it hides where they join.
  for (int i = 0; i < 9; ++i) line(img, 14, 16, 4 + i, 3 + i / 2, rgb(120, 30, 40));  // wing
  for (int i = 0; i < 9; ++i) line(img, 4 + i, 3 + i / 2, 6 + i, 14, rgb(150, 44, 50));
  // The integer division lowers the tail by one pixel every two columns: 3, 24 and 4, 24, then 5,
  // 25. The next loop adds a lighter row right below.
  for (int i = 0; i < 6; ++i) img.set(3 + i, 24 + i / 2, scales.dark);  // tail
  for (int i = 0; i < 6; ++i) img.set(3 + i, 25 + i / 2, scales.mid);
  img.fillRect(11, 25, 3, 5, scales.dark);
  img.fillRect(19, 25, 3, 5, scales.dark);
  ellipse(img, 32, 38, 20, 16, scales);
  ellipse(img, 34, 42, 10, 8, {rgb(250, 214, 140), rgb(240, 190, 110), rgb(210, 150, 80)});
  ellipse(img, 46, 20, 10, 8, scales);
  img.fillRect(25, 6, 1, 3, rgb(240, 230, 200));  // horns
  img.fillRect(21, 6, 1, 3, rgb(240, 230, 200));
  img.set(25, 9, rgb(250, 220, 60));
  img.set(27, 12, kOutline);
  outline(img);
  return img;
}

// ---------------------------------------------------------------- npcs, objects, items

PixelImage npcSprite(const Outfit& o) {
  PixelImage img = character(Down, outfitPalette(o));
  outline(img);
  return img;
}

PixelImage chestSprite(bool open) {
  PixelImage img(16, 16);
  C wood = rgb(160, 102, 52), woodLight = rgb(188, 126, 66), woodDark = rgb(112, 68, 36);
  img.fillRect(2, 7, 12, 7, wood);
  img.fillRect(2, 13, 12, 1, woodDark);
  if (open) {
    img.fillRect(2, 2, 12, 4, woodDark);   // inside of the raised lid
    img.fillRect(2, 2, 12, 1, woodLight);
    img.fillRect(3, 6, 10, 2, rgb(60, 36, 20));
    img.set(6, 6, kGoldLight);
    img.set(9, 6, kGold);
  } else {
    img.fillRect(2, 4, 12, 4, woodLight);
    img.fillRect(2, 8, 12, 1, woodDark);
    img.fillRect(7, 7, 2, 3, kGold);
  }
  // The bands reach down to row 13 in both cases: 10 rows from row 4 when the lid is shut, 7 rows
  // from row 7 when it is raised and they cover the box alone.
  for (int x : {4, 11}) img.fillRect(x, open ? 7 : 4, 1, open ? 7 : 10, kGoldDark);
  outline(img);
  return img;
}

PixelImage goldSprite() {
  PixelImage img(16, 16);
  Tones coin{kGoldLight, kGold, kGoldDark};
  ellipse(img, 12, 23, 7, 5, coin);
  ellipse(img, 20, 23, 7, 5, coin);
  // Painted last, so this coin rests on the two below it.
  ellipse(img, 16, 17, 7, 5, coin);
  outline(img);
  return img;
}

PixelImage potionSprite(int size, Tones liquid) {
  PixelImage img(16, 16);
  int r2 = 5 + 2 * size;  // radius 3.5, 4.5, 5.5 pixels
  // Subtracting the radius from 30 half pixels keeps the bottom of the flask at the same height
  // for all sizes, so bigger ones grow upward.
  ellipse(img, 16, 30 - r2, r2, r2, liquid);
  // The first row of the flask: 8, 6 and 4 for sizes 1, 2 and 3. The cork lies four rows higher,
  // at row 0 for size 3, so a larger size would not fit the image.
  int top = 15 - r2 / 2 * 2 - 1;
  img.fillRect(7, top - 3, 2, 3, rgb(200, 222, 232));
  img.fillRect(7, top - 4, 2, 1, kWood);
  img.set(6, 30 / 2 - r2 / 2, rgb(255, 255, 255));
  outline(img);
  return img;
}

PixelImage weaponIcon(int classIndex) {
  PixelImage img(16, 16);
  // Same class order as kClassLooks; an index other than 0, 1 or 2 draws the mace.
  switch (classIndex) {
    case 0:  // sword, point to the top right
      line(img, 4, 11, 12, 3, kSteel);
      line(img, 5, 11, 12, 4, kSteelDark);
      line(img, 2, 9, 6, 13, kGold);
      line(img, 2, 13, 3, 12, kWood);
      break;
    case 1:  // bow
      // The string runs from 3, 2 to 14, 13, and the three strokes after it bend the wood between
      // the same two ends by way of the upper right.
      for (int i = 0; i < 12; ++i) img.set(3 + i, 2 + i, rgb(232, 230, 210));
      line(img, 3, 2, 9, 3, kWoodLight);
      line(img, 9, 3, 13, 7, kWoodLight);
      line(img, 13, 7, 14, 13, kWoodLight);
      break;
    case 2:  // wand
      line(img, 3, 13, 10, 6, kWood);
      ellipse(img, 24, 9, 5, 5, {rgb(200, 240, 255), rgb(120, 210, 255), rgb(70, 150, 220)});
      break;
    default:  // mace
      line(img, 3, 13, 9, 7, kWood);
      ellipse(img, 22, 11, 7, 7, {kSteel, kSteelDark, rgb(100, 104, 120)});
      img.set(11, 5, kGold);
      break;
  }
  outline(img);
  return img;
}

PixelImage staminaSprite() {
  PixelImage img(16, 16);
  ellipse(img, 16, 18, 9, 11, {rgb(150, 240, 160), rgb(70, 200, 100), rgb(40, 150, 70)});
  img.set(7, 3, rgb(70, 200, 100));
  img.set(8, 2, rgb(70, 200, 100));
  outline(img);
  return img;
}

// ---------------------------------------------------------------- effects and markers

PixelImage arrowSprite() {
  PixelImage img(16, 16);
  // Points to the right along row 8, with the steel head at x 12 and 13 and the feathers at x 1
  // and 2.
  line(img, 3, 8, 11, 8, kWoodLight);
  img.set(12, 7, kSteel);
  img.set(12, 8, kSteel);
  img.set(12, 9, kSteel);
  img.set(13, 8, kSteel);
  img.set(2, 7, rgb(240, 240, 240));
  img.set(2, 9, rgb(240, 240, 240));
  img.set(1, 7, rgb(210, 60, 60));
  img.set(1, 9, rgb(210, 60, 60));
  outline(img);
  return img;
}

PixelImage boltSprite(Tones core, C tail, int seed) {
  PixelImage img(16, 16);
  for (int x = 2; x < 9; ++x) {
    for (int y = 6; y < 11; ++y) {
      // The tail widens toward the core: row 8 is open from the start, rows 7 and 9 from x 3, and
      // two rows off the middle would need x 12, past the end of the loop. The noise test knocks
      // out about a third of the pixels, for a ragged look.
      if (noise(x, y, seed) % 3 != 0 && (y - 8) * (y - 8) * 3 <= x) img.set(x, y, tail);
    }
  }
  ellipse(img, 21, 17, 9, 9, core);
  return img;
}

PixelImage hitSprite() {
  PixelImage img(16, 16);
  const int rays[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
  for (int i = 0; i < 8; ++i) {
    // Straight rays end 6 steps from the centre and slanting ones 4, because a slanting step is
    // about 1.4 pixels long and 4 of them come to nearly the same length.
    int len = i < 4 ? 6 : 4;
    line(img, 8 + rays[i][0] * 2, 8 + rays[i][1] * 2, 8 + rays[i][0] * len, 8 + rays[i][1] * len,
         rgb(255, 232, 96));
  }
  img.fillRect(7, 7, 3, 3, rgb(255, 255, 255));
  return img;
}

PixelImage healSprite() {
  PixelImage img(16, 16);
  img.fillRect(6, 3, 4, 10, rgb(96, 230, 110));
  img.fillRect(3, 6, 10, 4, rgb(96, 230, 110));
  // The lighter cross lies one pixel inside the darker one, so it must be painted after both dark
  // bars.
  img.fillRect(7, 4, 2, 8, rgb(200, 255, 200));
  img.fillRect(4, 7, 8, 2, rgb(200, 255, 200));
  outline(img, rgb(30, 110, 50));
  return img;
}

PixelImage slashSprite() {
  PixelImage img(16, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Works in half pixels, where the centre of pixel x is 2x + 1. The arc is a ring around 4,
      // 12 with radii 9 to 11 pixels, cut off at its left, and squares are compared to avoid a
      // root. Pixel 4, 2 gives 1 + 361 = 362, which lies between 324 and 400 and so is white; one
      // row higher it is 442 and pale blue.
      int dx = 2 * x + 1 - 8, dy = 2 * y + 1 - 24, d = dx * dx + dy * dy;
      if (d >= 18 * 18 && d <= 22 * 22 && x > 3) img.set(x, y, d < 20 * 20 ? rgb(255, 255, 255) : rgb(190, 210, 240));
    }
  }
  return img;
}

PixelImage ringSprite(C ring, C centre) {
  PixelImage img(16, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Measured in half pixels from the middle of the image, which lies between pixels 7 and 8.
      // The ring runs from 5 to 6.5 pixels out, and the 2 by 2 dot below covers the exact middle.
      int dx = 2 * x + 1 - 16, dy = 2 * y + 1 - 16, d = dx * dx + dy * dy;
      if (d >= 10 * 10 && d <= 13 * 13) img.set(x, y, ring);
    }
  }
  img.fillRect(7, 7, 2, 2, centre);
  return img;
}

PixelImage targetSprite() {
  PixelImage img(16, 16);
  C red = rgb(236, 44, 44);
  for (int cx : {0, 1}) {
    for (int cy : {0, 1}) {
      // x, y is a corner of the image and sx, sy step inward from it, so one loop draws four
      // brackets, 4 pixels long and 2 thick. The upper right one starts at 15, 0 and runs left to
      // 12 on rows 0 and 1.
      int x = cx ? 15 : 0, y = cy ? 15 : 0, sx = cx ? -1 : 1, sy = cy ? -1 : 1;
      for (int i = 0; i < 4; ++i) {
        img.set(x + sx * i, y, red);
        img.set(x, y + sy * i, red);
        img.set(x + sx * i, y + sy, red);
        img.set(x + sx, y + sy * i, red);
      }
    }
  }
  return img;
}

PixelImage destinationSprite() {
  // The centre colour is fully transparent, so this ring has no dot and the arrow, which narrows
  // downward, stands in it alone.
  PixelImage img = ringSprite(rgb(250, 220, 60, 220), rgb(0, 0, 0, 0));
  const std::vector<std::string_view> chevron = {"..yyyyyy..", "...yyyy...", "....yy...."};
  paint(img, chevron, Palette().with('y', rgb(250, 220, 60)), 3, 4);
  outline(img);
  return img;
}

}  // namespace

// Facings are 0 down, 1 up, 2 left and 3 right, and other values count as down. An unknown class
// becomes class 0. The right view is the left one mirrored after painting, so the weapon changes
// sides with it.
PixelImage ArtGenerator::ClassSprite(int classIndex, int facing) {
  classIndex = classIndex < 0 || classIndex > 3 ? 0 : classIndex;
  if (facing == 3) return classSprite(classIndex, Left).flippedX();
  return classSprite(classIndex, facing == 1 ? Up : facing == 2 ? Left : Down);
}

// Uses the same columns as the body grids, so the overlay fits on a body of the same facing. It
// holds the weapon alone, without the warrior's shield or the mage's hat. An unknown class gets
// the mace here, where ClassSprite falls back to class 0.
PixelImage ArtGenerator::WeaponOverlay(int classIndex, int facing) {
  PixelImage img(16, 16);
  Facing f = facing == 1 ? Up : (facing == 2 || facing == 3) ? Left : Down;
  switch (classIndex) {
    case 0: drawSword(img, f); break;
    case 1: drawBow(img, f); break;
    case 2: drawStaff(img, f); break;
    default: drawMace(img, f); break;
  }
  outline(img);
  return facing == 3 ? img.flippedX() : img;
}

PixelImage ArtGenerator::Potion(int size, Color32 liquid) {
  // Sizes are pulled into 1 to 3, the range for which the flask and its cork fit the image.
  return potionSprite(size < 1 ? 1 : size > 3 ? 3 : size, tonesOf(liquid));
}

PixelImage ArtGenerator::WeaponIcon(int classIndex) { return weaponIcon(classIndex < 0 || classIndex > 3 ? 0 : classIndex); }
PixelImage ArtGenerator::Chest(bool open) { return chestSprite(open); }
PixelImage ArtGenerator::Wolf() { return wolfSprite(); }
PixelImage ArtGenerator::Gold() { return goldSprite(); }

std::vector<GeneratedSprite> ArtGenerator::Tiles() {
  std::vector<GeneratedSprite> out;
  // The names given here and in the groups below are the keys that Generate compares letter by
  // letter, so a changed name is no longer found under the old one.
  out.push_back(sprite("Tiles/Grass", grassTile()));
  out.push_back(sprite("Tiles/Path", pathTile()));
  out.push_back(sprite("Tiles/Water", waterTile()));
  out.push_back(sprite("Tiles/Stone",
                       brickTile({rgb(178, 178, 188), rgb(150, 150, 162), rgb(126, 126, 140)}, rgb(92, 92, 104), 8, 4)));
  out.push_back(sprite("Tiles/Sand", sandTile()));
  out.push_back(sprite("Tiles/DungeonFloor", dungeonTile()));
  return out;
}

std::vector<GeneratedSprite> ArtGenerator::Obstacles() {
  std::vector<GeneratedSprite> out;
  out.push_back(sprite("Obstacles/Tree", treeSprite()));
  out.push_back(sprite("Obstacles/Rock", rockSprite()));
  out.push_back(sprite("Obstacles/Wall", wallSprite()));
  return out;
}

std::vector<GeneratedSprite> ArtGenerator::Characters() {
  std::vector<GeneratedSprite> out;
  // The bare body that outfit pieces are laid over.
  Outfit plain{rgb(92, 62, 44), rgb(200, 190, 170), rgb(160, 150, 134), rgb(92, 64, 48)};
  Palette base = outfitPalette(plain);
  auto bare = [&](Facing f) {
    PixelImage img = character(f, base);
    outline(img);
    return img;
  };
  out.push_back(sprite("Characters/Base_Down", bare(Down)));
  out.push_back(sprite("Characters/Base_Up", bare(Up)));
  out.push_back(sprite("Characters/Base_Left", bare(Left)));
  out.push_back(sprite("Characters/Base_Right", bare(Left).flippedX()));
  // The layers a player is drawn from: skin, armour and head wear in light greys that the
  // player's palette colours tint, and each class's weapon.
  const std::array<std::pair<std::string_view, Facing>, 3> facings = {{{"Down", Down}, {"Up", Up}, {"Left", Left}}};
  const Palette skin = Palette().with('s', rgb(255, 255, 255)).with('e', kEye);
  // Three greys rather than one, so that under a single tint the shade and the feet still stand
  // out from the armour.
  const Palette armour = Palette().with('a', rgb(255, 255, 255)).with('A', rgb(190, 190, 190)).with('f', rgb(140, 140, 140));
  const Palette headWear = Palette().with('h', rgb(255, 255, 255));
  // Paints the same body grids once per layer with a palette that knows that layer's letters
  // alone, so the layers line up when laid over each other. Three parts in four directions make
  // twelve sprites.
  for (const auto& [part, palette] : {std::pair{"Skin", &skin}, std::pair{"Armor", &armour}, std::pair{"HeadWear", &headWear}}) {
    for (const auto& [facing, f] : facings) {
      PixelImage img = character(f, *palette);
      outline(img);
      out.push_back(sprite("Characters/" + std::string(part) + "_" + std::string(facing), img));
      if (f == Left) out.push_back(sprite("Characters/" + std::string(part) + "_Right", img.flippedX()));
    }
  }
  for (int c = 0; c < 4; ++c) {
    // The number is the class index, as in "Characters/Weapon2_Left" for the mage's staff.
    const std::string name = "Characters/Weapon" + std::to_string(c) + "_";
    out.push_back(sprite(name + "Down", WeaponOverlay(c, 0)));
    out.push_back(sprite(name + "Up", WeaponOverlay(c, 1)));
    out.push_back(sprite(name + "Left", WeaponOverlay(c, 2)));
    out.push_back(sprite(name + "Right", WeaponOverlay(c, 3)));
  }
  for (int c = 0; c < static_cast<int>(kClassLooks.size()); ++c) {
    std::string base = "Characters/" + std::string(kClassLooks[c].name);
    // Painted once and used twice: the left sprite takes a copy, because the right one is mirrored
    // from the same image afterwards.
    PixelImage left = classSprite(c, Left);
    out.push_back(sprite(base + "_Down", classSprite(c, Down)));
    out.push_back(sprite(base + "_Up", classSprite(c, Up)));
    out.push_back(sprite(base + "_Left", left));
    out.push_back(sprite(base + "_Right", left.flippedX()));
  }
  return out;
}

std::vector<GeneratedSprite> ArtGenerator::Monsters() {
  std::vector<GeneratedSprite> out;
  out.push_back(sprite("Monsters/Slime", slimeSprite()));
  out.push_back(sprite("Monsters/Bat", batSprite()));
  out.push_back(sprite("Monsters/Skeleton", skeletonSprite()));
  out.push_back(sprite("Monsters/Wolf", wolfSprite()));
  out.push_back(sprite("Monsters/Bandit", banditSprite()));
  out.push_back(sprite("Monsters/Lich", lichSprite()));
  out.push_back(sprite("Monsters/Boar", boarSprite()));
  out.push_back(sprite("Monsters/Rat", ratSprite()));
  out.push_back(sprite("Monsters/Spider", spiderSprite()));
  // Large monsters stand on their cell and tower over the ones behind.
  out.push_back(sprite("Monsters/Golem", golemSprite(), {0.5f, 0.25f}));
  // A quarter of 32 is 8 pixels from the edge, the same distance as the centre pivot of a 16-pixel
  // sprite.
  out.push_back(sprite("Monsters/Dragon", dragonSprite(), {0.5f, 0.25f}));
  return out;
}

std::vector<GeneratedSprite> ArtGenerator::Npcs() {
  std::vector<GeneratedSprite> out;
  out.push_back(sprite("Npcs/Merchant", npcSprite({rgb(206, 156, 54), rgb(150, 100, 40), rgb(110, 70, 30), rgb(80, 56, 40)})));
  out.push_back(sprite("Npcs/Banker", npcSprite({rgb(44, 44, 56), rgb(40, 112, 72), kGold, rgb(44, 44, 56)})));
  out.push_back(sprite("Npcs/Smith", npcSprite({rgb(112, 70, 40), rgb(92, 92, 104), rgb(62, 62, 72), rgb(70, 50, 36)})));
  out.push_back(sprite("Npcs/Guard", npcSprite({rgb(170, 176, 192), rgb(52, 82, 162), rgb(170, 176, 192), rgb(60, 60, 70)})));
  return out;
}

std::vector<GeneratedSprite> ArtGenerator::Objects() {
  std::vector<GeneratedSprite> out;
  out.push_back(sprite("Objects/Chest", chestSprite(false)));
  out.push_back(sprite("Objects/ChestOpen", chestSprite(true)));
  // Sprites from the other two sources already carry their names and are added as they come, moved
  // to avoid copying their pixels.
  for (GeneratedSprite& s : WorldObjectArt::Sprites()) out.push_back(std::move(s));
  for (GeneratedSprite& s : MarketArt::Sprites()) out.push_back(std::move(s));
  return out;
}

std::vector<GeneratedSprite> ArtGenerator::Items() {
  Tones red{rgb(250, 120, 120), rgb(220, 50, 60), rgb(150, 30, 44)};
  Tones blue{rgb(130, 160, 250), rgb(60, 90, 230), rgb(36, 54, 160)};
  std::vector<GeneratedSprite> out;
  out.push_back(sprite("Items/Gold", goldSprite()));
  out.push_back(sprite("Items/Stamina", staminaSprite()));
  for (int size = 1; size <= 3; ++size) {
    out.push_back(sprite("Items/Potion" + std::to_string(size), potionSprite(size, red)));
  }
  for (int size = 1; size <= 3; ++size) {
    out.push_back(sprite("Items/PotionMana" + std::to_string(size), potionSprite(size, blue)));
  }
  out.push_back(sprite("Items/Sword", weaponIcon(0)));
  out.push_back(sprite("Items/Bow", weaponIcon(1)));
  out.push_back(sprite("Items/Wand", weaponIcon(2)));
  out.push_back(sprite("Items/Mace", weaponIcon(3)));
  return out;
}

std::vector<GeneratedSprite> ArtGenerator::Effects() {
  std::vector<GeneratedSprite> out;
  out.push_back(sprite("Effects/Arrow", arrowSprite()));
  out.push_back(sprite("Effects/Fireball",
                       boltSprite({rgb(255, 240, 140), rgb(255, 160, 40), rgb(220, 70, 30)}, rgb(240, 110, 30), 12)));
  out.push_back(sprite("Effects/HolyBolt",
                       boltSprite({rgb(255, 255, 255), rgb(255, 240, 160), rgb(230, 200, 90)}, rgb(255, 246, 190), 13)));
  out.push_back(sprite("Effects/Hit", hitSprite()));
  out.push_back(sprite("Effects/Heal", healSprite()));
  out.push_back(sprite("Effects/Slash", slashSprite()));
  return out;
}

std::vector<GeneratedSprite> ArtGenerator::Markers() {
  std::vector<GeneratedSprite> out;
  out.push_back(sprite("Markers/Tap", ringSprite(rgb(255, 255, 255, 210), rgb(255, 255, 255, 230))));
  out.push_back(sprite("Markers/Target", targetSprite()));
  out.push_back(sprite("Markers/Destination", destinationSprite()));
  return out;
}

std::vector<GeneratedSprite> ArtGenerator::Interface() {
  std::vector<GeneratedSprite> out;
  // White, so a renderer's colour gives it its meaning; the pivot on the left edge lets a
  // health fill shrink toward the left as its x scale falls.
  out.push_back(sprite("Ui/Bar", PixelImage(16, 2, rgb(255, 255, 255)), {0.0f, 0.5f}));
  out.push_back(sprite("Ui/Square", PixelImage(16, 16, rgb(255, 255, 255))));
  return out;
}

std::vector<GeneratedSprite> ArtGenerator::GenerateAll() {
  std::vector<GeneratedSprite> all;
  // A new group has to be added to this list, or Generate and SpriteNames will not know its
  // sprites. The groups must share one signature to stand in it together.
  for (auto part : {Tiles, Obstacles, Characters, Monsters, Npcs, Objects, Items, Effects, Markers, Interface}) {
    // Moving out of the list is fine because part() returns a fresh one that is dropped after the
    // loop.
    for (GeneratedSprite& s : part()) all.push_back(std::move(s));
  }
  return all;
}

// For a name such as "Monsters/Wolf@mask" it calls itself with "Monsters/Wolf", then turns the
// result grey and gives it the full name. Other names are looked for among the sprites painted
// here and after that in IconArt, so a sprite from here wins over an icon of the same name, and
// icons can be masked too.
std::optional<GeneratedSprite> ArtGenerator::Generate(std::string_view name) {
  constexpr std::string_view kMask = "@mask";
  // The length must be greater than the suffix, so a bare "@mask" is looked up like an ordinary
  // name.
  if (name.size() > kMask.size() && name.substr(name.size() - kMask.size()) == kMask) {
    std::optional<GeneratedSprite> base = Generate(name.substr(0, name.size() - kMask.size()));
    if (!base) return std::nullopt;
    base->name = std::string(name);
    base->image = Mask(base->image);
    return base;
  }
  // Paints the whole set for a single lookup; code that needs many sprites does less work by
  // calling GenerateAll once.
  for (GeneratedSprite& s : GenerateAll()) {
    if (s.name == name) return std::move(s);
  }
  return IconArt::Generate(name);
}

// Each pixel's lightness, scaled so the lightest becomes white: tinted by a colour, the piece
// takes that colour and keeps its shading and outline.
PixelImage ArtGenerator::Mask(const PixelImage& image) {
  PixelImage out = image;
  // Starts at 1 so that a fully black or fully transparent image does not lead to a division by
  // zero below.
  int lightest = 1;
  auto lightness = [](Color32 c) { return (c.r * 30 + c.g * 59 + c.b * 11) / 100; };
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Transparent pixels are left out, since a bright colour hidden in one would darken the
      // visible rest.
      if (image.at(x, y).a > 0) lightest = std::max(lightest, lightness(image.at(x, y)));
    }
  }
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      Color32 c = image.at(x, y);
      if (c.a == 0) continue;
      // With a lightest value of 200, a pixel of lightness 100 becomes 100 * 255 / 200 = 127 and
      // one of 200 becomes 255. The alpha is kept, so soft edges stay soft.
      const auto v = static_cast<std::uint8_t>(std::min(255, lightness(c) * 255 / lightest));
      out.set(x, y, {v, v, v, c.a});
    }
  }
  return out;
}

// Follows the order of GenerateAll and paints everything to get the names. Icons from IconArt and
// names ending in "@mask" are not listed, although Generate accepts them.
std::vector<std::string> ArtGenerator::SpriteNames() {
  std::vector<std::string> names;
  for (const GeneratedSprite& s : GenerateAll()) names.push_back(s.name);
  return names;
}

// Shares the table itself, not a copy; the outer index is 0 down, 1 up and 2 left, with no entry
// for right.
const std::vector<std::vector<std::string_view>>& ArtGenerator::CharacterTemplates() { return kCharacterRows; }

}  // namespace tessera
