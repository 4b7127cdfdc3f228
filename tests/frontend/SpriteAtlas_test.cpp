/*
 * Packs generated sprites into a SpriteAtlas and checks the frames, pixels and pivots it gives
 * back, what it refuses, and how aliases share a frame. The last test does the same for the art
 * the game generates, which has to fit one texture.
 */
#include "frontend/SpriteAtlas.hpp"

#include <gtest/gtest.h>

namespace tessera {
namespace {

GeneratedSprite solid(std::string name, int w, int h, std::uint8_t shade) {
  return {std::move(name), PixelImage(w, h, {shade, shade, shade, 255}), {0.5f, 0.25f}};
}

// Edges are half-open, so neighbours that touch do not overlap: a 16 wide frame at x 0 and another
// at x 16 fail the test 16 < 0 + 16.
bool overlap(const AtlasFrame& a, const AtlasFrame& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(SpriteAtlas, PacksWithoutOverlapAndKeepsPixelsAndPivots) {
  std::vector<GeneratedSprite> sprites;
  for (int i = 0; i < 40; ++i) {
    // The sizes mix 32x24, 16x16, 16x24 and 32x16, and each sprite has its own shade from 1 to 40,
    // so a frame holding another sprite's pixels is noticed.
    sprites.push_back(solid("s" + std::to_string(i), i % 3 == 0 ? 32 : 16, i % 2 ? 16 : 24, static_cast<std::uint8_t>(i + 1)));
  }
  SpriteAtlas atlas = SpriteAtlas::Build(sprites, 128);
  ASSERT_EQ(atlas.size(), 40u);
  EXPECT_TRUE(atlas.rejected().empty());
  std::vector<AtlasFrame> frames;
  for (const auto& s : sprites) {
    auto f = atlas.find(s.name);
    ASSERT_TRUE(f.has_value());
    EXPECT_LE(f->x + f->width, atlas.image().width());
    EXPECT_LE(f->y + f->height, atlas.image().height());
    EXPECT_EQ(f->pivot.y, 0.25f);
    EXPECT_EQ(atlas.frameImage(s.name), s.image) << s.name;
    // Comparing with the earlier frames only still covers each pair once.
    for (const auto& other : frames) EXPECT_FALSE(overlap(*f, other)) << s.name;
    frames.push_back(*f);
  }
}

TEST(SpriteAtlas, RefusesWhatCannotBePacked) {
  // Three refusals in one build: a repeated name, a sprite 300 wide for a limit of 256, and an
  // image without pixels. They are reported in input order.
  std::vector<GeneratedSprite> sprites = {solid("a", 16, 16, 1), solid("a", 16, 16, 2), solid("wide", 300, 8, 3),
                                          {"empty", PixelImage(), {}}};
  SpriteAtlas atlas = SpriteAtlas::Build(sprites, 256);
  EXPECT_EQ(atlas.size(), 1u);
  EXPECT_EQ(atlas.frameImage("a").at(0, 0).r, 1) << "the first of two equal names wins";
  EXPECT_EQ(atlas.rejected(), (std::vector<std::string>{"a", "wide", "empty"}));
  EXPECT_FALSE(atlas.find("nothing").has_value());
  EXPECT_TRUE(atlas.frameImage("nothing").empty());
}

TEST(SpriteAtlas, AliasesNameExistingFramesOnly) {
  SpriteAtlas atlas = SpriteAtlas::Build({solid("Characters/Warrior_Down", 16, 16, 9), solid("b", 16, 16, 1)});
  EXPECT_TRUE(atlas.addAlias("CharacterBase_0", "Characters/Warrior_Down"));
  EXPECT_EQ(atlas.find("CharacterBase_0")->x, atlas.find("Characters/Warrior_Down")->x);
  // The name is already taken by the alias added above, so the call fails and the alias keeps its
  // frame.
  EXPECT_FALSE(atlas.addAlias("CharacterBase_0", "b")) << "an alias never replaces a frame";
  EXPECT_FALSE(atlas.addAlias("x", "unknown"));
}

TEST(SpriteAtlas, GeneratedArtFitsOneTexture) {
  SpriteAtlas atlas = SpriteAtlas::Generated();
  EXPECT_TRUE(atlas.rejected().empty());
  // size() counts aliases as well as packed frames, hence the 3 on top of the sprite names.
  EXPECT_EQ(atlas.size(), ArtGenerator::SpriteNames().size() + 3) << "with the three base-body aliases";
  EXPECT_TRUE(atlas.contains("CharacterBase_16"));
  EXPECT_LE(atlas.image().height(), 1024);
}

}  // namespace
}  // namespace tessera
