/*
 * A renderer's own material is checked to be a separate copy of the shared one, so changes made
 * through one renderer reach neither the shared object nor its other users.
 */
#include "engine/SpriteRenderer.hpp"

#include <gtest/gtest.h>

#include "engine/Game.hpp"

namespace tessera {
namespace {

TEST(SpriteRenderer, PrivateMaterialLeavesTheSharedOneAlone) {
  Game game;
  auto shared = std::make_shared<Material>("ItemIcon");
  shared->SetFloat("_HsvShift", 0.0f);
  auto& a = game.scene().CreateObject("a").AddComponent<SpriteRenderer>();
  auto& b = game.scene().CreateObject("b").AddComponent<SpriteRenderer>();
  a.setSharedMaterial(shared);
  b.setSharedMaterial(shared);
  // The first material() call gives the renderer its copy, and later calls must return that same
  // copy, or the 50 would be lost before it is read back.
  a.material().SetFloat("_HsvShift", 50.0f);
  a.material().SetColor("_Tint", Color::red());
  EXPECT_EQ(a.material().GetFloat("_HsvShift"), 50.0f);
  EXPECT_EQ(a.material().name, "ItemIcon");
  EXPECT_EQ(shared->GetFloat("_HsvShift"), 0.0f);
  EXPECT_EQ(b.sharedMaterial(), shared);
  EXPECT_FALSE(b.hasPrivateMaterial());
  EXPECT_EQ(shared->GetColor("_Tint", Color::black()), Color::black());  // missing gives the fallback
}

TEST(SpriteRenderer, MaterialWithoutASharedOneStartsEmpty) {
  Game game;
  auto& r = game.scene().CreateObject("a").AddComponent<SpriteRenderer>();
  // Calling material() is what creates the private one, so the check below depends on this line
  // running first.
  EXPECT_FALSE(r.material().HasFloat("_HsvShift"));
  EXPECT_TRUE(r.hasPrivateMaterial());
}

}  // namespace
}  // namespace tessera
