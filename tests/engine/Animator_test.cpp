/*
 * Exercises the animator's typed parameters, reached either by name or by the hash of the name,
 * along with its clip name and enabled flag. A parameter has to be declared with its type before
 * it can be written. A write to an undeclared name or of the wrong type changes nothing and leaves
 * a line in the game's log, which the tests read back.
 */
#include "engine/Animator.hpp"

#include <gtest/gtest.h>

#include "engine/Game.hpp"

namespace tessera {
namespace {

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The animator belongs to its scene object, so this pointer is valid for as long as the game
    // keeps that object.
    animator = &game.scene().CreateObject("hero").AddComponent<Animator>();
    animator->AddParameter("attack", Animator::ParameterType::Trigger);
    animator->AddParameter("MOVING", Animator::ParameterType::Bool);
    animator->AddParameter("LookX", Animator::ParameterType::Float);
  }
  Game game;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TriggersStaySetUntilConsumedOrReset) {
  animator->SetTrigger("attack");
  animator->SetTrigger("attack");
  EXPECT_TRUE(animator->IsTriggerSet("attack"));
  // Sets are counted, but the trigger is consumed as a whole: after two sets the first consume
  // succeeds and the second finds nothing.
  EXPECT_EQ(animator->TriggerCount("attack"), 2);
  EXPECT_TRUE(animator->ConsumeTrigger("attack"));
  EXPECT_FALSE(animator->ConsumeTrigger("attack"));
  animator->SetTrigger("attack");
  animator->ResetTrigger("attack");
  EXPECT_FALSE(animator->IsTriggerSet("attack"));
}

TEST_F(AnimatorTest, ValuesAreTypedAndUndeclaredNamesChangeNothing) {
  animator->SetBool("MOVING", true);
  animator->SetFloat("LookX", -1.0f);
  EXPECT_TRUE(animator->GetBool("MOVING"));
  EXPECT_EQ(animator->GetFloat("LookX"), -1.0f);
  // A name keeps the type it was first declared with, so a second declaration with another type is
  // refused.
  EXPECT_FALSE(animator->AddParameter("MOVING", Animator::ParameterType::Float));

  animator->SetFloat("MOVING", 3.0f);  // wrong type
  animator->SetBool("DEAD", true);     // undeclared, every frame
  animator->SetBool("DEAD", true);
  EXPECT_TRUE(animator->GetBool("MOVING"));
  EXPECT_FALSE(animator->HasParameter("DEAD"));
  EXPECT_FALSE(animator->GetBool("DEAD"));
  // Two writes give one line, so code that writes an undeclared parameter in each frame does not
  // flood the log.
  EXPECT_EQ(game.log().count("parameter 'DEAD' does not exist"), 1u);
  EXPECT_TRUE(game.log().contains("parameter 'MOVING' has another type"));
}

TEST_F(AnimatorTest, IdsReachTheNamedParametersAndRefuseWhatNamesRefuse) {
  const std::int32_t moving = Animator::StringToHash("MOVING");
  const std::int32_t lookX = Animator::StringToHash("LookX");
  animator->SetBool(moving, true);
  animator->SetFloat(lookX, 0.5f);
  animator->SetTrigger(Animator::StringToHash("attack"));
  EXPECT_TRUE(animator->GetBool("MOVING"));
  EXPECT_EQ(animator->GetFloat("LookX"), 0.5f);
  EXPECT_TRUE(animator->GetBool(moving));
  EXPECT_EQ(animator->TriggerCount("attack"), 1);

  animator->SetFloat(moving, 2.0f);  // wrong type: named in the log like a write by name
  animator->SetBool(Animator::StringToHash("DEAD"), true);
  animator->SetBool(Animator::StringToHash("DEAD"), true);
  EXPECT_TRUE(animator->GetBool(moving));
  // Reading a Bool parameter as a float gives 0 instead of a converted value.
  EXPECT_EQ(animator->GetFloat(moving), 0.0f);
  EXPECT_TRUE(game.log().contains("parameter 'MOVING' has another type"));
  // The once-only rule for log lines holds for ids as well, although an id carries no name to
  // report.
  EXPECT_EQ(game.log().count("does not exist"), 1u);

  // Two names with one id cannot both be declared, or a write by id would reach either.
  ASSERT_EQ(Animator::StringToHash("Aa"), Animator::StringToHash("BB"));
  EXPECT_TRUE(animator->AddParameter("Aa", Animator::ParameterType::Bool));
  // The name declared first keeps the id.
  EXPECT_FALSE(animator->AddParameter("BB", Animator::ParameterType::Bool));
}

TEST_F(AnimatorTest, ClipIsContentsToSetAndCodesToRead) {
  EXPECT_EQ(animator->currentClip(), "");
  animator->setCurrentClip("Idle_Down");
  EXPECT_EQ(animator->currentClip(), "Idle_Down");
  animator->setEnabled(false);
  EXPECT_FALSE(animator->enabled());
}

}  // namespace
}  // namespace tessera
