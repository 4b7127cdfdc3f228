/*
 * Keeps a picture as one row-after-row vector, where pixel (x, y) sits at y * width + x.
 * Single-pixel access checks its bounds, and copying, cropping and flipping are built on it, while
 * fillRect clips once and then writes directly. A refused size leaves an empty 0 by 0 image, which
 * callers detect with empty().
 */
#include "frontend/PixelImage.hpp"

#include <algorithm>

namespace tessera {

static_assert(sizeof(Color32) == 4, "pixels are uploaded as packed RGBA bytes");

PixelImage::PixelImage(int width, int height, Color32 fill) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return;
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

Color32 PixelImage::at(int x, int y) const {
  if (!contains(x, y)) return {0, 0, 0, 0};
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void PixelImage::set(int x, int y, Color32 c) {
  if (contains(x, y)) pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
}

void PixelImage::blend(int x, int y, Color32 c) {
  // Past this return alpha is at least 1, so outA cannot be zero in the division below.
  if (!contains(x, y) || c.a == 0) return;
  if (c.a == 255) {
    set(x, y, c);
    return;
  }
  Color32 d = at(x, y);
  int a = c.a;
  // Integer source-over with straight alpha. For alpha 128 over an opaque pixel, outA = 128 + 255
  // * 127 / 255 = 255, and a channel of 200 over 100 becomes (25600 + 12700) / 255 = 150.
  int outA = a + d.a * (255 - a) / 255;
  auto mix = [&](int s, int t) {
    return outA == 0 ? 0 : (s * a + t * d.a * (255 - a) / 255) / outA;
  };
  set(x, y, {static_cast<std::uint8_t>(mix(c.r, d.r)), static_cast<std::uint8_t>(mix(c.g, d.g)),
             static_cast<std::uint8_t>(mix(c.b, d.b)), static_cast<std::uint8_t>(outA)});
}

void PixelImage::fillRect(int x, int y, int w, int h, Color32 c) {
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  // With x = -2 and w = 5, columns 0 to 2 are filled. A negative or fully outside rectangle leaves
  // the end before the start, and the loops do nothing.
  int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  for (int yy = y0; yy < y1; ++yy) {
    for (int xx = x0; xx < x1; ++xx) pixels_[static_cast<std::size_t>(yy) * width_ + xx] = c;
  }
}

void PixelImage::copyFrom(const PixelImage& src, int x, int y) {
  for (int sy = 0; sy < src.height(); ++sy) {
    for (int sx = 0; sx < src.width(); ++sx) set(x + sx, y + sy, src.at(sx, sy));
  }
}

PixelImage PixelImage::crop(int x, int y, int w, int h) const {
  int x0 = std::clamp(x, 0, width_), y0 = std::clamp(y, 0, height_);
  // The far edge is clamped from x0 and y0 upward, so the size cannot go negative; a rectangle
  // outside the image yields an empty one.
  int x1 = std::clamp(x + w, x0, width_), y1 = std::clamp(y + h, y0, height_);
  PixelImage out(x1 - x0, y1 - y0);
  for (int yy = y0; yy < y1; ++yy) {
    for (int xx = x0; xx < x1; ++xx) out.set(xx - x0, yy - y0, at(xx, yy));
  }
  return out;
}

PixelImage PixelImage::flippedX() const {
  PixelImage out = *this;
  for (int y = 0; y < height_; ++y) {
    // Reads come from this image and writes go to the copy, so no pixel is overwritten before it
    // is mirrored.
    for (int x = 0; x < width_; ++x) out.set(width_ - 1 - x, y, at(x, y));
  }
  return out;
}

std::size_t PixelImage::opaqueCount() const {
  return static_cast<std::size_t>(
      std::count_if(pixels_.begin(), pixels_.end(), [](Color32 c) { return c.a > 0; }));
}

std::uint64_t PixelImage::hash() const {
  std::uint64_t h = 14695981039346656037ull;
  auto eat = [&](std::uint8_t byte) {
    h ^= byte;
    h *= 1099511628211ull;
  };
  // Shifts take the low byte first whatever the machine's byte order. Hashing the size keeps a 2
  // by 8 image apart from a 4 by 4 one with the same pixels.
  for (int shift = 0; shift < 32; shift += 8) eat(static_cast<std::uint8_t>(width_ >> shift));
  for (int shift = 0; shift < 32; shift += 8) eat(static_cast<std::uint8_t>(height_ >> shift));
  for (Color32 c : pixels_) {
    eat(c.r);
    eat(c.g);
    eat(c.b);
    eat(c.a);
  }
  return h;
}

const std::uint8_t* PixelImage::bytes() const {
  // front() on an empty vector is undefined, hence the null.
  return pixels_.empty() ? nullptr : &pixels_.front().r;
}

}  // namespace tessera
