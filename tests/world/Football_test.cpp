/*
 * Checks a ball that the local player kicks by walking into it. A navigation agent carries the
 * ball, and an animator flag follows whether it moves. Tests place the player near the ball, run
 * frames, and look at where the ball comes to rest.
 */
#include "world/Football.hpp"

#include <gtest/gtest.h>

#include "MonsterFixture.hpp"
#include "engine/Animator.hpp"
#include "engine/NavigationAgent2D.hpp"
#include "world/WorldRegistry.hpp"

namespace tessera {
namespace {

class FootballTest : public ::testing::Test {
 protected:
  // The world is declared first because the members below are created in it, and members are
  // initialized in declaration order.
  testing::CreatureWorld world{false};
  testing::OpenerPlayer& player = world.Make<testing::OpenerPlayer>({}, "player");
  GameObject& ballObject = world.scene().CreateObject("ball");
  NavigationAgent2D& agent = ballObject.AddComponent<NavigationAgent2D>();
  Animator& animator = ballObject.AddComponent<Animator>();
  Football& ball = ballObject.AddComponent<Football>();

  void SetUp() override {
    animator.AddParameter(Football::kMoving, Animator::ParameterType::Bool);
    ball.agent = agent;
    ball.animator = animator;
    ballObject.transform().setPosition(Vector3(5.5f, 5.5f, 0.0f));
    // A wall along x = 10: the ball stops before it.
    agent.walkable = [](Vector2 p) { return p.x < 10.0f; };
    WorldRegistry::of(world.game()).localPlayer = Ref<Entity>(static_cast<Entity&>(player));
  }
  Vector2 at() const { return ballObject.transform().position().xy(); }
  // Stops at the first frame on which the ball is at rest. A ball that was never kicked passes at
  // once, so tests must show separately that it moved.
  bool RestsWithin(int frames) {
    for (int i = 0; i < frames && ball.moving(); ++i) world.Frames(1);
    return !ball.moving();
  }
};

TEST_F(FootballTest, APlayerWalkingIntoItKicksItOnAndItRestsWhereItStops) {
  player.transform().setPosition(Vector3(3.5f, 5.5f, 0.0f));
  world.Frames(5);
  EXPECT_FALSE(animator.GetBool(Football::kMoving)) << "out of reach: it lies still";
  EXPECT_EQ(at(), (Vector2{5.5f, 5.5f}));

  // The player is now 0.6 below the ball, against 2 to its left before. The kick points from
  // player to ball, so only y may change.
  player.transform().setPosition(Vector3(5.5f, 4.9f, 0.0f));  // stepping up into it
  world.Frames(1);
  EXPECT_TRUE(agent.pathPending());
  EXPECT_TRUE(animator.GetBool(Football::kMoving)) << "a pending path already counts as moving";
  ASSERT_TRUE(RestsWithin(200));
  EXPECT_NEAR(at().x, 5.5f, 1e-4f);
  EXPECT_NEAR(at().y, 5.5f + Football::kKickDistance, 1e-3f) << "sent on, away from the player";
  // The flag is written during the ball's own frame, so it needs one more after the agent has
  // stopped.
  world.Frames(1);
  EXPECT_FALSE(animator.GetBool(Football::kMoving));
}

TEST_F(FootballTest, ItStopsBeforeWhatItCannotRollOver) {
  ballObject.transform().setPosition(Vector3(9.0f, 5.5f, 0.0f));
  player.transform().setPosition(Vector3(8.5f, 5.5f, 0.0f));
  world.Frames(1);
  ASSERT_TRUE(RestsWithin(200));
  EXPECT_LT(at().x, 10.0f);
  EXPECT_GT(at().x, 9.0f);
}

TEST_F(FootballTest, NothingHappensWithoutALocalPlayerOrOutOfTheWay) {
  // With both at the same point there is no direction to kick in.
  player.transform().setPosition(Vector3(5.5f, 5.5f, 0.0f));  // on the ball: no way to kick it
  world.Frames(3);
  EXPECT_FALSE(ball.moving());
  // Half a unit away is close enough to kick, so first inWay and then the missing player must be
  // what prevents it.
  player.transform().setPosition(Vector3(5.0f, 5.5f, 0.0f));
  ball.inWay = false;
  world.Frames(3);
  EXPECT_FALSE(ball.moving());
  ball.inWay = true;
  WorldRegistry::of(world.game()).localPlayer.reset();
  world.Frames(3);
  EXPECT_FALSE(ball.moving());
}

}  // namespace
}  // namespace tessera
