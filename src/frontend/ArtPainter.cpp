/*
 * Drawing primitives that write straight into a caller's PixelImage using integer arithmetic only.
 * Shapes and row templates lay down pixels, later calls overwriting earlier ones. The outline pass
 * reads the finished silhouette, so it belongs after them.
 */
#include "frontend/ArtPainter.hpp"

#include <algorithm>

namespace tessera::ArtPainter {

// Unsigned wraparound is well defined, so equal inputs hash alike on every machine.
std::uint32_t noise(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// Centre and radii are in half pixels, so a centre can fall between pixels: cx2 = 16 is the middle
// of a 16-pixel row.
void ellipse(PixelImage& img, int cx2, int cy2, int rx2, int ry2, Tones t) {
  const std::int64_t rx = rx2, ry = ry2;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      std::int64_t dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
      if (dx * dx * ry * ry + dy * dy * rx * rx > rx * rx * ry * ry) continue;
      // Offsets scaled to 256 per radius; negative sums lie towards the top left and get the light
      // tone.
      std::int64_t s = dx * 256 / rx + dy * 256 / ry;
      img.set(x, y, s < -140 ? t.light : (s > 110 ? t.dark : t.mid));
    }
  }
}

void line(PixelImage& img, int x0, int y0, int x1, int y1, C c) {
  int dx = x1 > x0 ? x1 - x0 : x0 - x1, sx = x0 < x1 ? 1 : -1;
  int dy = y1 > y0 ? y0 - y1 : y1 - y0, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    img.set(x0, y0, c);
    if (x0 == x1 && y0 == y1) return;
    // Both tests need the error from before either step.
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}

void outline(PixelImage& img, C c) {
  // Reading from a copy keeps new outline pixels from spreading.
  PixelImage src = img;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      if (src.at(x, y).a != 0) continue;
      bool edge = src.at(x - 1, y).a > 0 && src.at(x - 1, y) != c;
      edge = edge || (src.at(x + 1, y).a > 0 && src.at(x + 1, y) != c);
      edge = edge || (src.at(x, y - 1).a > 0 && src.at(x, y - 1) != c);
      edge = edge || (src.at(x, y + 1).a > 0 && src.at(x, y + 1) != c);
      if (edge) img.set(x, y, c);
    }
  }
}

void paint(PixelImage& img, const std::vector<std::string_view>& rows, const Palette& pal, int ox, int oy) {
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      C c = pal[rows[y][x]];
      // Transparent keys leave the pixels beneath untouched, so templates can be layered.
      if (c.a != 0) img.set(ox + static_cast<int>(x), oy + static_cast<int>(y), c);
    }
  }
}

Tones tonesOf(C mid) {
  auto shift = [](C c, int d) {
    // Clamping precedes narrowing: 230 + 40 gives 255 instead of wrapping to 14.
    auto ch = [d](int v) { return static_cast<std::uint8_t>(std::clamp(v + d, 0, 255)); };
    return C{ch(c.r), ch(c.g), ch(c.b), c.a};
  };
  return {shift(mid, 40), mid, shift(mid, -48)};
}

}  // namespace tessera::ArtPainter
