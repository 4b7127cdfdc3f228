#include "frontend/MarketArt.hpp"

#include "frontend/ArtPainter.hpp"

namespace tessera {

namespace {

using namespace ArtPainter;

// A wooden counter (drawn two cells wide by its object); a busy one wears a striped awning on
// two posts.
PixelImage stallSprite(bool busy) {
  PixelImage img(16, 16);
  img.fillRect(1, 9, 14, 6, kWood);
  img.fillRect(1, 9, 14, 1, kWoodLight);
  img.fillRect(1, 14, 14, 1, rgb(84, 52, 28));
  for (int x = 3; x < 15; x += 4) img.fillRect(x, 10, 1, 4, rgb(96, 60, 32));
  if (busy) {
    for (int x : {1, 14}) img.fillRect(x, 3, 1, 6, kWood);
    for (int x = 1; x < 15; ++x) img.fillRect(x, 1, 1, 3, (x / 2) % 2 == 0 ? rgb(196, 56, 52) : rgb(236, 228, 210));
    img.fillRect(1, 4, 14, 1, rgb(140, 36, 36));
  }
  outline(img);
  return img;
}

GeneratedSprite named(std::string name, PixelImage image) { return {std::move(name), std::move(image), {0.5f, 0.5f}}; }

}  // namespace

std::vector<GeneratedSprite> MarketArt::Sprites() {
  std::vector<GeneratedSprite> out;
  out.push_back(named("Objects/StallEmpty", stallSprite(false)));
  out.push_back(named("Objects/StallBusy", stallSprite(true)));
  return out;
}

}  // namespace tessera
