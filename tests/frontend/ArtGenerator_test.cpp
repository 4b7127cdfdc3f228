#include "frontend/ArtGenerator.hpp"

#include <gtest/gtest.h>

#include <set>

#include "frontend/Screenshot.hpp"
#include "frontend/SpriteAtlas.hpp"

namespace tessera {
namespace {

TEST(ArtGenerator, DumpAtlas) {
  SpriteAtlas atlas = SpriteAtlas::Generated();
  PixelImage big(atlas.image().width() * 4, atlas.image().height() * 4);
  for (int y = 0; y < big.height(); ++y)
    for (int x = 0; x < big.width(); ++x) {
      Color32 c = atlas.image().at(x / 4, y / 4);
      big.set(x, y, c.a ? c : Color32{255, 0, 255, 255});
    }
  std::string error;
  EXPECT_TRUE(Screenshot::SavePng(big, std::string(TESSERA_BINARY_DIR) + "/artefacts/atlas_x4.png", &error)) << error;
}

}  // namespace
}  // namespace tessera
