#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Color32.hpp"

namespace tessera {

// An RGBA image with byte channels, row 0 at the top. Generated art, atlases and screenshots
// all live in this form before they reach (or after they leave) the GPU.
class PixelImage {
 public:
  // Sides beyond this are refused (an image of the limit is 64 MiB): nothing we draw or read
  // back comes close, and a bad size from outside must not allocate without bound.
  static constexpr int kMaxSide = 4096;

  PixelImage() = default;
  PixelImage(int width, int height, Color32 fill = {0, 0, 0, 0});

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Reads outside the image give transparent black; writes outside are ignored, so drawing
  // code may clip shapes against the border without checks of its own.
  Color32 at(int x, int y) const;
  void set(int x, int y, Color32 c);
  // Source-over blend of `c` onto the pixel.
  void blend(int x, int y, Color32 c);
  void fillRect(int x, int y, int w, int h, Color32 c);
  // Copies `src` with its top-left corner at (x, y), clipped; no blending.
  void copyFrom(const PixelImage& src, int x, int y);
  // The sub-rectangle (clipped to the image).
  PixelImage crop(int x, int y, int w, int h) const;
  PixelImage flippedX() const;

  std::size_t opaqueCount() const;  // pixels with alpha > 0
  // FNV-1a over the size and the bytes: equal images hash equal on every machine.
  std::uint64_t hash() const;

  const std::vector<Color32>& pixels() const { return pixels_; }
  std::vector<Color32>& pixels() { return pixels_; }
  const std::uint8_t* bytes() const;
  int pitch() const { return width_ * 4; }

  bool operator==(const PixelImage&) const = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Color32> pixels_;
};

}  // namespace tessera
