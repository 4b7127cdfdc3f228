/*
 * Drives a pet by hand around an owner who stands at (10, 10) with one anchor on either side. The
 * owner's facing picks the anchor, the distance to it decides between jumping and walking, and
 * Step() moves the pet by one time slice. Two tests run whole frames instead, to cover the pet's
 * removal without an owner and its free wandering.
 */
#include "world/MiniPet.hpp"

#include <gtest/gtest.h>

#include "MonsterFixture.hpp"
#include "engine/Animator.hpp"
#include "world/MovementManager.hpp"

namespace tessera {
namespace {

using testing::CreatureWorld;

class MiniPetTest : public ::testing::Test {
 protected:
  CreatureWorld world{false};
  // Built from `world`, and `move` is built from it in turn, so these members must stay in this
  // order.
  testing::OpenerPlayer& owner = world.Make<testing::OpenerPlayer>({10, 10}, "owner");
  MovementManager& move = owner.gameObject().AddComponent<MovementManager>();
  MiniPet* pet = nullptr;
  static constexpr float kDt = 0.1f;

  void SetUp() override {
    owner.movementManager = move;
    owner.setSpeed(2.0f);
    GameObject& left = world.scene().CreateObject("left", &owner.transform());
    left.transform().setLocalPosition({-1.0f, 0.0f, 0.0f});
    GameObject& right = world.scene().CreateObject("right", &owner.transform());
    right.transform().setLocalPosition({1.0f, 0.0f, 0.0f});
    pet = &world.Make<MiniPet>({0, 0}, "pet");
    pet->owner = owner;
    pet->anchorLeft = left;
    pet->anchorRight = right;
    auto& a = pet->gameObject().AddComponent<Animator>();
    a.AddParameter("MOVING", Animator::ParameterType::Bool);
    pet->animator = a;
  }
  Vector2 at() const { return pet->transform().position().xy(); }
  void place(Vector2 p) { pet->transform().setPosition(p); }
};

TEST_F(MiniPetTest, TakesTheLeftAnchorFacingDownOrLeftAndTheRightOtherwise) {
  struct Case {
    Vector2 facing;
    Vector2 goal;
  };
  // The goals are the owner's position plus the anchor's local offset: (10, 10) + (-1, 0) = (9,
  // 10) on the left, (11, 10) on the right.
  for (Case c : {Case{Vector2::down(), {9, 10}}, Case{Vector2::left(), {9, 10}}, Case{Vector2::up(), {11, 10}},
                 Case{Vector2::right(), {11, 10}}}) {
    move.direction = c.facing;
    place({0, 0});
    pet->Step(kDt);  // far away: jumps straight to the goal
    EXPECT_EQ(at(), c.goal) << c.facing.x << "," << c.facing.y;
  }
}

TEST_F(MiniPetTest, JumpsFromAfarAndWalksAtHalfSpeedWhenClose) {
  move.direction = Vector2::down();  // goal (9, 10)
  // The jump happens at 2.5 but not at the 1.5 tested below, so the limit lies between the two.
  place({9.0f, 12.5f});              // 2.5 away
  pet->Step(kDt);
  EXPECT_EQ(at(), (Vector2{9, 10}));
  EXPECT_FALSE(pet->moving);

  place({9.0f, 11.5f});  // 1.5 away: full owner speed, 0.2 per step
  pet->Step(kDt);
  EXPECT_NEAR(at().y, 11.3f, 1e-5f);
  EXPECT_TRUE(pet->moving);
  EXPECT_TRUE(pet->animator->GetBool("MOVING"));

  place({9.0f, 10.5f});  // 0.5 away: half speed, 0.1 per step
  pet->Step(kDt);
  EXPECT_NEAR(at().y, 10.4f, 1e-5f);
}

TEST_F(MiniPetTest, TurnsTowardItsGoal) {
  move.direction = Vector2::down();
  place({10.0f, 10.0f});  // right of its goal (9, 10)
  pet->Step(kDt);
  EXPECT_EQ(pet->transform().rotation(), pet->rotationRight);
  // Now left of the goal by 0.5, so the turn goes back to the identity rotation.
  place({8.5f, 10.0f});
  pet->Step(kDt);
  EXPECT_EQ(pet->transform().rotation(), Quaternion::identity());
  place({9.0f, 10.5f});  // level with it: unchanged
  pet->Step(kDt);
  EXPECT_EQ(pet->transform().rotation(), Quaternion::identity());
}

TEST_F(MiniPetTest, GoesAwayWithoutAnOwner) {
  // The Ref turns false once the pet is destroyed; the raw `pet` pointer could not show that.
  Ref<MiniPet> handle(*pet);
  pet->owner = nullptr;
  world.Frames(2);
  EXPECT_FALSE(handle);
}

TEST_F(MiniPetTest, FreeModeWandersAroundWhereItStarted) {
  pet->autoMode = true;
  pet->moveProbability = 1000.0f;  // a new goal every step
  world.Frames(1);                 // starts at (0, 0)
  for (int i = 0; i < 100; ++i) {
    pet->Step(kDt);
    // The wander radius is 1 around the starting point (0, 0); the extra 1e-4 absorbs float
    // rounding.
    ASSERT_LE(at().magnitude(), 1.0f + 1e-4f);
  }
  EXPECT_NE(at(), Vector2::zero());
}

}  // namespace
}  // namespace tessera
