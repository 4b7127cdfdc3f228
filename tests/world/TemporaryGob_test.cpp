/*
 * Checks how a timed object fades and goes: first the alpha steps alone, then two objects run
 * through frames of a client-only game. Make gives each object a sprite and a timer and returns
 * handles for watching it from outside.
 */
#include "world/TemporaryGob.hpp"

#include <gtest/gtest.h>

#include "WorldFixture.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"

using namespace tessera;

namespace {

struct Watched {
  Ref<GameObject> object;
  // Not owned. Valid while object.get() is non-null, which is why the loop below tests that first.
  SpriteRenderer* sprite;
};

Watched Make(Game& game, float timer) {
  GameObject& o = game.scene().CreateObject("Dust");
  auto& s = o.AddComponent<SpriteRenderer>();
  auto& t = o.AddComponent<TemporaryGob>();
  t.timer = timer;
  return {Ref<GameObject>(o), &s};
}

}  // namespace

TEST(TemporaryGob, FadeStepsFollowTheTruncatedAlphas) {
  // Tenths of 255, cut to whole numbers: 229.5 gives 229. Steps 6 and 8 expect 101 and 50, where
  // exact arithmetic would give 102 and 51.
  const std::uint8_t expected[] = {229, 204, 178, 153, 127, 101, 76, 50, 25, 0};
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(TemporaryGob::FadeAlpha(n), expected[n - 1]) << n;
}

TEST(TemporaryGob, AShortOneNeverFadesAndALongOneFadesOverItsLastSecond) {
  tessera::testing::WorldFixture world(false);
  Game& game = world.game();
  Watched brief = Make(game, 0.5f);
  Watched longer = Make(game, 3.0f);
  // 20 ms frames: at 0.5 s the brief one goes, never faded; the long one's first step is at 2.1 s.
  double t = 0.0;
  bool briefFaded = false;
  double firstStep = -1.0;
  while (t < 3.2) {
    game.Frame(0.02);
    t += 0.02;
    if (brief.object.get() != nullptr && brief.sprite->color.a < 1.0f) briefFaded = true;
    if (firstStep < 0.0 && longer.object.get() != nullptr && longer.sprite->color.a < 1.0f) firstStep = t;
    if (t > 0.52) {
      EXPECT_EQ(brief.object.get(), nullptr) << "gone at " << t;
    }
  }
  EXPECT_FALSE(briefFaded);
  EXPECT_NEAR(firstStep, 2.1, 0.03);
  EXPECT_EQ(longer.object.get(), nullptr) << "gone after 3 s";
}
