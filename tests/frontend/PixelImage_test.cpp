/*
 * Pins down the edge behaviour of the pixel buffer: refused sizes, clipping, blending and hashing.
 * Images built without a fill colour start fully clear, which the pixel counts and hash
 * comparisons rely on.
 */
#include "frontend/PixelImage.hpp"

#include <gtest/gtest.h>

namespace tessera {
namespace {

TEST(PixelImage, SizesOutsideTheLimitGiveAnEmptyImage) {
  for (auto [w, h] : {std::pair{0, 5}, {-1, 5}, {5, -7}, {PixelImage::kMaxSide + 1, 1}, {1, 1 << 30}}) {
    PixelImage img(w, h);
    EXPECT_TRUE(img.empty()) << w << "x" << h;
    EXPECT_EQ(img.pixels().size(), 0u);
  }
  // The limit is inclusive: a side of exactly kMaxSide is accepted, one more is not.
  EXPECT_EQ(PixelImage(PixelImage::kMaxSide, 1).width(), PixelImage::kMaxSide);
}

TEST(PixelImage, DrawingClipsAtTheBorder) {
  PixelImage img(4, 4);
  img.set(-1, 0, {255, 0, 0, 255});
  img.set(4, 4, {255, 0, 0, 255});
  // Of the 10 by 10 rectangle only columns and rows 2 and 3 fit, hence four opaque pixels.
  img.fillRect(2, 2, 10, 10, {0, 255, 0, 255});
  EXPECT_EQ(img.opaqueCount(), 4u);
  EXPECT_EQ(img.at(-5, 2), (Color32{0, 0, 0, 0}));
  PixelImage part = img.crop(3, 3, 5, 5);
  EXPECT_EQ(part.width(), 1);
  EXPECT_EQ(part.at(0, 0), (Color32{0, 255, 0, 255}));
  EXPECT_TRUE(img.crop(9, 9, 2, 2).empty());
}

TEST(PixelImage, BlendingIsSourceOver) {
  PixelImage img(1, 1, {0, 0, 255, 255});
  img.blend(0, 0, {255, 0, 0, 0});
  EXPECT_EQ(img.at(0, 0), (Color32{0, 0, 255, 255})) << "a clear source changes nothing";
  // Red becomes 255 * 128 / 255 = 128 and blue keeps 127; the tolerance of 1 leaves room for
  // rounding.
  img.blend(0, 0, {255, 0, 0, 128});
  Color32 c = img.at(0, 0);
  EXPECT_EQ(c.a, 255);
  EXPECT_NEAR(c.r, 128, 1);
  EXPECT_NEAR(c.b, 127, 1);
  PixelImage clear(1, 1);
  clear.blend(0, 0, {10, 20, 30, 100});
  EXPECT_EQ(clear.at(0, 0), (Color32{10, 20, 30, 100}));
}

TEST(PixelImage, HashTellsSizeAndContentApart) {
  PixelImage a(2, 8), b(8, 2), c(2, 8);
  EXPECT_NE(a.hash(), b.hash()) << "same bytes, other shape";
  EXPECT_EQ(a.hash(), c.hash());
  // This is the last pixel and only its alpha changes, so the hash must reach the end and include
  // alpha.
  c.set(1, 7, {0, 0, 0, 1});
  EXPECT_NE(a.hash(), c.hash());
}

}  // namespace
}  // namespace tessera
