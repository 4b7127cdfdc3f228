/*
 * Reads the real skill, recipe, loot and item catalogues and checks what a game needs from them:
 * no load errors, three skills per class, loot for the monster levels 1 to 60 and recipes whose
 * items resolve. The fixture resets the catalogues before each test, inside the scope of its own
 * game, so that a folder chosen by another fixture does not stand in for the shipped one. The
 * tests only read, and they report by skill name, recipe name or level so that a failure points at
 * the entry to correct.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/BuffSkill.hpp"
#include "data/PlayerClass.hpp"
#include "data/ScriptableItem.hpp"
#include "data/ScriptableLoots.hpp"
#include "data/ScriptableRecipe.hpp"
#include "data/ScriptableSkill.hpp"
#include "data/SpawnArea.hpp"
#include "data/TargetHealSkill.hpp"
#include "data/TargetProjectileSkill.hpp"
#include "engine/Game.hpp"

namespace tessera {
namespace {

// The content shipped under content/: skills, recipes and loot load without a single error.
class ShippedRulesContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // The unary plus turns each lambda into a plain function pointer. Without it the four lambdas
    // have four different types and the braced list could not be deduced.
    for (auto* reset : {+[] { ScriptableItem::catalogue().UseFolder({}); },
                        +[] { ScriptableSkill::catalogue().UseFolder({}); },
                        +[] { ScriptableRecipe::catalogue().UseFolder({}); },
                        +[] { ScriptableLoots::catalogue().UseFolder({}); }}) {
      reset();
    }
    ScriptableLoots::ResetBands();
  }
  Game game_;
  // Declared after game_, so it is built after the game and destroyed before it.
  Game::Scope scope_{game_};
};

TEST_F(ShippedRulesContent, LoadsWithoutErrors) {
  // An empty catalogue has no errors either, so these checks keep the error loop below from
  // passing on nothing.
  ASSERT_FALSE(ScriptableItem::dict().empty());
  ASSERT_FALSE(ScriptableSkill::dict().empty());
  ASSERT_FALSE(ScriptableRecipe::Ordered().empty());
  ASSERT_FALSE(ScriptableLoots::catalogue().all().empty());
  for (const auto* errors : {&ScriptableSkill::catalogue().errors(), &ScriptableRecipe::catalogue().errors(),
                             &ScriptableLoots::catalogue().errors()}) {
    // The message is evaluated only when the expectation fails, which means the list has a first
    // element to print.
    EXPECT_TRUE(errors->empty()) << errors->front();
  }
}

TEST_F(ShippedRulesContent, ThreeSkillsPerClassAndTheNamedOnes) {
  int perClass[kClassCount] = {};
  for (const ScriptableSkill* s : ScriptableSkill::catalogue().all()) {
    const std::string& n = s->name();
    for (int c = 0; c < kClassCount; ++c) {
      // Skills are assigned to a class by name prefix, so a further skill whose name begins with a
      // class name raises that class's count above three and fails the test.
      if (n.starts_with(std::string(ClassName(c)))) {
        EXPECT_EQ(s->classSkill, c) << n;
        ++perClass[c];
      }
    }
  }
  for (int c = 0; c < kClassCount; ++c) EXPECT_EQ(perClass[c], 3) << ClassName(c);
  // The class indexes are written as plain numbers, so reordering the classes fails here even if
  // names and skills move together.
  const struct { const char* name; int classIndex; } named[] = {
      {"Warrior2", 0}, {"Hunter", 1}, {"Mage2", 2}, {"Priest3", 3}};
  for (const auto& n : named) {
    const ScriptableSkill* s = ScriptableSkill::Find(n.name);
    ASSERT_NE(s, nullptr) << n.name;
    EXPECT_EQ(s->classSkill, n.classIndex) << n.name;
  }
  // The priest's sanctuary (also what its potions cast) and the hunter's trap lie on the ground.
  const auto* sanctuary = dynamic_cast<const SpawnArea*>(ScriptableSkill::Find("Priest3"));
  // The cast gives null both for a missing skill and for one of another kind, so this must come
  // before gob is read.
  ASSERT_NE(sanctuary, nullptr);
  EXPECT_EQ(sanctuary->gob, "HealArea");
  const auto* trap = dynamic_cast<const SpawnArea*>(ScriptableSkill::Find("Hunter3"));
  ASSERT_NE(trap, nullptr);
  EXPECT_EQ(trap->gob, "Trap");
  // The hunter's arrows.
  const auto* shot = dynamic_cast<const TargetProjectileSkill*>(ScriptableSkill::Find("Hunter1"));
  ASSERT_NE(shot, nullptr);
  EXPECT_NE(shot->ammoNeeded.get(), nullptr);
  // The blessing scroll hands out a buff that exists.
  EXPECT_NE(dynamic_cast<const BuffSkill*>(ScriptableSkill::Find("Blessing")), nullptr);
}

TEST_F(ShippedRulesContent, LootForEveryMonsterLevelUpToSixty) {
  for (int level = 1; level <= 60; ++level) EXPECT_TRUE(ScriptableLoots::HasDropForLevel(level)) << level;
}

TEST_F(ShippedRulesContent, RecipesNameExistingItems) {
  for (const ScriptableRecipe* r : ScriptableRecipe::Ordered()) {
    // EXPECT instead of ASSERT lets the loop go on, so one run lists all the broken recipes.
    EXPECT_NE(r->result.get(), nullptr) << r->name();
    EXPECT_TRUE(r->IngredientsNotEmpty()) << r->name();
  }
}

}  // namespace
}  // namespace tessera
