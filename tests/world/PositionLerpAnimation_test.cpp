/*
 * Checks that a panel slides from its start to its final position and starts over when shown
 * again, driving the animation by hand through Step.
 */
#include "world/PositionLerpAnimation.hpp"

#include <gtest/gtest.h>

#include "MonsterFixture.hpp"
#include "engine/RectTransform.hpp"

namespace tessera {
namespace {

TEST(PositionLerpAnimationTest, SlidesInFromTheStartEachTimeItIsShownAndArrivesExactly) {
  testing::CreatureWorld world{false};
  // The positions are set in the creation callback because the panel must already stand at its
  // start when CreateObject returns.
  GameObject& o = world.scene().CreateObject("panel", nullptr, [](GameObject& g) {
    g.AddComponent<RectTransform>();
    auto& anim = g.AddComponent<PositionLerpAnimation>();
    anim.initialPos = {0, -200};
    anim.finalPos = {0, 0};
    anim.topbottomAnim = true;
  });
  auto& rect = *o.GetComponent<RectTransform>();
  auto& anim = *o.GetComponent<PositionLerpAnimation>();
  EXPECT_EQ(rect.anchoredPosition, (Vector2{0, 200}));  // top-bottom slides down from above
  anim.Step(0.1f);
  // A step of 0.1 covers half the way, 200 to 100, which fits a speed of 5.
  EXPECT_EQ(rect.anchoredPosition, (Vector2{0, 100}));
  for (int i = 0; i < 200; ++i) anim.Step(0.1f);
  EXPECT_EQ(rect.anchoredPosition, anim.finalPos);
  anim.Step(1.0f);  // a frame longer than 1 / speed lands at once
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_EQ(rect.anchoredPosition, (Vector2{0, 200}));
  anim.Step(1.0f);
  EXPECT_EQ(rect.anchoredPosition, anim.finalPos);
}

}  // namespace
}  // namespace tessera
