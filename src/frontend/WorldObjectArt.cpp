#include "frontend/WorldObjectArt.hpp"

#include <cstdlib>
#include <utility>

#include "frontend/ArtPainter.hpp"

namespace tessera {

namespace {

using namespace ArtPainter;

GeneratedSprite named(std::string name, PixelImage image) { return {std::move(name), std::move(image), {0.5f, 0.5f}}; }

// An iron-bound wooden door in a stone frame, with a keyhole: it fills its cell like the wall.
PixelImage doorSprite(bool exit) {
  PixelImage img(16, 16, rgb(110, 104, 112));
  C stone = rgb(150, 144, 150), mortar = rgb(84, 78, 88);
  for (int y = 0; y < 16; y += 4) img.fillRect(0, y, 16, 1, mortar);
  img.fillRect(0, 0, 16, 2, stone);
  Tones wood{kWoodLight, kWood, rgb(84, 52, 28)};
  img.fillRect(3, 3, 10, 13, wood.mid);
  img.fillRect(4, 2, 8, 1, wood.mid);
  for (int x : {5, 8, 11}) img.fillRect(x, 3, 1, 13, wood.dark);
  img.fillRect(3, 3, 1, 13, wood.light);
  C iron = kSteelDark;
  for (int y : {5, 12}) img.fillRect(3, y, 10, 1, iron);
  if (exit) {
    // The way out: the door stands open on a bright stair.
    img.fillRect(4, 4, 8, 12, rgb(240, 224, 170));
    for (int y = 6; y < 16; y += 3) img.fillRect(4, y, 8, 1, rgb(200, 180, 120));
    img.fillRect(3, 3, 1, 13, wood.dark);
  } else {
    img.fillRect(9, 8, 2, 2, kGold);
    img.set(10, 10, kOutline);
  }
  return img;
}

// A ring of runes around a swirl, glowing blue.
PixelImage teleporterSprite() {
  PixelImage img(16, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      int dx = 2 * x + 1 - 16, dy = 2 * y + 1 - 16, d = dx * dx + dy * dy;
      if (d <= 15 * 15 && d >= 12 * 12) img.set(x, y, rgb(120, 110, 130));
      else if (d < 12 * 12) img.set(x, y, (noise(x, y, 41) % 3 == 0) ? rgb(150, 220, 255) : rgb(70, 130, 230));
    }
  }
  for (int i = 0; i < 6; ++i) {
    int a = i * 2;
    img.set(3 + a, 5 + (a % 4), rgb(230, 250, 255));
  }
  img.fillRect(7, 7, 2, 2, rgb(255, 255, 255));
  for (int x : {1, 14}) img.fillRect(x, 7, 1, 2, rgb(200, 240, 255));
  outline(img);
  return img;
}

// The rift's altar: a dark stone block with a violet crack.
PixelImage altarSprite() {
  PixelImage img(16, 16);
  Tones stone{rgb(120, 110, 130), rgb(86, 78, 98), rgb(56, 50, 66)};
  img.fillRect(2, 6, 12, 8, stone.mid);
  img.fillRect(2, 6, 12, 2, stone.light);
  img.fillRect(2, 13, 12, 1, stone.dark);
  line(img, 8, 7, 6, 10, rgb(200, 90, 250));
  line(img, 6, 10, 9, 13, rgb(200, 90, 250));
  img.set(8, 4, rgb(230, 160, 255));
  img.set(7, 3, rgb(200, 90, 250));
  outline(img);
  return img;
}

// The open rift: a violet tear.
PixelImage riftSprite() {
  PixelImage img(16, 16);
  for (int y = 1; y < 15; ++y) {
    int half = 5 - std::abs(y - 8) * 5 / 7;
    for (int x = 8 - half; x <= 7 + half; ++x) {
      bool core = std::abs(x - 8) * 2 < half;
      img.set(x, y, core ? rgb(250, 200, 255) : (noise(x, y, 77) % 2 ? rgb(150, 60, 210) : rgb(110, 40, 170)));
    }
  }
  outline(img, rgb(40, 10, 60));
  return img;
}

// Iron jaws on the ground, open while armed, shut once sprung.
PixelImage trapSprite(bool sprung) {
  PixelImage img(16, 16);
  C iron = kSteelDark, light = kSteel;
  img.fillRect(4, 9, 8, 2, rgb(90, 90, 100));
  img.fillRect(7, 8, 2, 4, kWood);
  if (sprung) {
    img.fillRect(3, 7, 10, 2, iron);
    for (int x = 4; x < 12; x += 2) img.set(x, 6, light);
    img.fillRect(9, 5, 2, 2, rgb(200, 40, 40));
  } else {
    for (int side : {0, 1}) {
      int y = side == 0 ? 5 : 12;
      img.fillRect(2, y, 12, 1, iron);
      for (int x = 3; x < 13; x += 2) img.set(x, side == 0 ? y + 1 : y - 1, light);
    }
  }
  outline(img);
  return img;
}

// A soft golden circle with a cross: where a priest's healing falls.
PixelImage healAreaSprite() {
  PixelImage img(16, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      int dx = 2 * x + 1 - 16, dy = 2 * y + 1 - 16, d = dx * dx + dy * dy;
      if (d <= 15 * 15 && d >= 13 * 13) img.set(x, y, rgb(255, 236, 140, 230));
      else if (d < 13 * 13) img.set(x, y, rgb(255, 246, 190, 90));
    }
  }
  img.fillRect(7, 4, 2, 8, rgb(120, 230, 120));
  img.fillRect(4, 7, 8, 2, rgb(120, 230, 120));
  return img;
}

// Crossed logs on a ring of stones, with a flame over them.
PixelImage campfireSprite() {
  PixelImage img(16, 16);
  for (int x : {2, 5, 10, 13}) img.fillRect(x, 13, 2, 2, rgb(128, 122, 118));
  Tones wood{kWoodLight, kWood, rgb(84, 52, 28)};
  line(img, 3, 13, 12, 10, wood.mid);
  line(img, 3, 10, 12, 13, wood.light);
  ellipse(img, 16, 14, 6, 9, {rgb(255, 240, 140), rgb(255, 160, 40), rgb(220, 70, 30)});
  img.fillRect(7, 7, 2, 3, rgb(255, 250, 210));
  outline(img);
  return img;
}

// Bone dust: a few pale specks.
PixelImage dustSprite() {
  PixelImage img(16, 16);
  for (int y = 4; y < 14; ++y) {
    for (int x = 3; x < 13; ++x) {
      if (noise(x, y, 91) % 3 == 0) img.set(x, y, noise(x, y, 92) % 2 ? rgb(230, 226, 210) : rgb(190, 180, 200));
    }
  }
  img.fillRect(7, 9, 3, 2, rgb(230, 226, 210));
  return img;
}

// Two small prints side by side, pointing where the walker went (0 down, 1 left, 2 right, 3 up).
PixelImage footprintSprite(int facing) {
  PixelImage img(16, 16);
  C print = rgb(92, 66, 42), toe = rgb(112, 84, 56);
  auto foot = [&](int x, int y) {
    // Drawn pointing up, then turned to the facing.
    const int cells[][2] = {{0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {0, 4}, {1, 4}, {0, 5}, {1, 5}};
    auto put = [&](int dx, int dy, C c) {
      int px = x + dx, py = y + dy;
      switch (facing) {
        case 0: py = 15 - py; break;
        case 1: std::swap(px, py); break;
        case 2: std::swap(px, py), px = 15 - px; break;
        default: break;
      }
      if (px >= 0 && px < 16 && py >= 0 && py < 16) img.set(px, py, c);
    };
    for (const auto& c : cells) put(c[0], c[1], print);
    put(0, 0, toe);
    put(1, 0, toe);
  };
  foot(5, 3);
  foot(9, 7);
  return img;
}

// A respawn point: a pole on a cairn flying a blue pennant with a white cross.
PixelImage respawnerSprite() {
  PixelImage img(16, 16);
  Tones stone{rgb(170, 166, 176), rgb(128, 122, 134), rgb(90, 86, 98)};
  ellipse(img, 16, 27, 10, 5, stone);
  img.fillRect(5, 2, 1, 12, kWood);
  img.fillRect(6, 2, 1, 12, kWoodLight);
  Tones cloth{rgb(120, 170, 250), rgb(60, 110, 220), rgb(36, 70, 160)};
  for (int y = 2; y < 9; ++y) img.fillRect(7, y, 7 - std::abs(y - 5), 1, y < 4 ? cloth.light : (y > 6 ? cloth.dark : cloth.mid));
  img.fillRect(9, 4, 1, 3, rgb(250, 250, 250));
  img.fillRect(8, 5, 3, 1, rgb(250, 250, 250));
  img.set(5, 1, kGold);
  img.set(6, 1, kGold);
  outline(img);
  return img;
}

// A leather ball, white with dark patches, small enough to sit in a corner of its cell.
PixelImage footballSprite() {
  PixelImage img(16, 16);
  Tones white{rgb(252, 252, 248), rgb(226, 226, 220), rgb(180, 180, 176)};
  ellipse(img, 16, 18, 9, 9, white);
  C patch = rgb(40, 40, 48);
  img.fillRect(7, 8, 2, 2, patch);
  img.set(5, 10, patch);
  img.set(11, 10, patch);
  img.set(8, 12, patch);
  img.set(6, 6, patch);
  img.set(10, 6, patch);
  outline(img);
  return img;
}

PixelImage keySprite() {
  PixelImage img(16, 16);
  Tones gold{kGoldLight, kGold, kGoldDark};
  ellipse(img, 10, 10, 7, 7, gold);
  img.fillRect(4, 4, 2, 2, rgb(0, 0, 0, 0));
  line(img, 8, 8, 13, 13, kGold);
  line(img, 8, 9, 12, 13, kGoldDark);
  img.fillRect(11, 13, 1, 2, kGold);
  img.fillRect(13, 11, 2, 1, kGold);
  outline(img);
  return img;
}

}  // namespace

PixelImage WorldObjectArt::Key() { return keySprite(); }

std::vector<GeneratedSprite> WorldObjectArt::Sprites() {
  std::vector<GeneratedSprite> out;
  out.push_back(named("Objects/Door", doorSprite(false)));
  out.push_back(named("Objects/DoorExit", doorSprite(true)));
  out.push_back(named("Objects/Teleporter", teleporterSprite()));
  out.push_back(named("Objects/RiftAltar", altarSprite()));
  out.push_back(named("Objects/Rift", riftSprite()));
  out.push_back(named("Objects/Trap", trapSprite(false)));
  out.push_back(named("Objects/TrapSprung", trapSprite(true)));
  out.push_back(named("Objects/HealArea", healAreaSprite()));
  out.push_back(named("Objects/Campfire", campfireSprite()));
  out.push_back(named("Objects/RiftDust", dustSprite()));
  out.push_back(named("Items/Key", keySprite()));
  out.push_back(named("Objects/Respawner", respawnerSprite()));
  out.push_back(named("Objects/Football", footballSprite()));
  const char* facings[] = {"Objects/Footprint_Down", "Objects/Footprint_Left", "Objects/Footprint_Right", "Objects/Footprint_Up"};
  for (int f = 0; f < 4; ++f) out.push_back(named(facings[f], footprintSprite(f)));
  return out;
}

}  // namespace tessera
