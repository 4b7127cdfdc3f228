/*
 * Checks that the configured velocity reaches the body on the first frame, which has zero length,
 * and then carries the object along.
 */
#include "world/DefaultVelocity.hpp"

#include <gtest/gtest.h>

#include "MonsterFixture.hpp"
#include "world/Rigidbody2D.hpp"

namespace tessera {
namespace {

TEST(DefaultVelocityTest, StartsItsBodyMovingAtTheGivenVelocity) {
  testing::CreatureWorld world{false};
  world.game().setFixedDeltaTime(0.02);
  GameObject& o = world.scene().CreateObject("leaf", nullptr, [](GameObject& g) {
    g.AddComponent<Rigidbody2D>();
    g.AddComponent<DefaultVelocity>().velocity = {1.0f, -0.5f};
  });
  world.Frames(1, 0.0);
  EXPECT_EQ(o.GetComponent<Rigidbody2D>()->velocity, (Vector2{1.0f, -0.5f}));
  // Ten frames of 0.1 s make 1 s, so the displacement equals the velocity.
  world.Frames(10, 0.1);
  EXPECT_NEAR(o.transform().position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(o.transform().position().y, -0.5f, 1e-3f);
}

}  // namespace
}  // namespace tessera
