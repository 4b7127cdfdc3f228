/*
 * Exercises the spell button, its point selection and the extra spell panel against one shared
 * player. The fixture fills the skill list and makes that player the local one; each test then
 * changes class, cooldown or flags and calls Refresh to see the result. Press starts the point
 * selection through the spellSelect flag in PlayerRegistry, which a later Refresh turns into the
 * hint's visibility.
 */
#include "player/UILaunchSkill.hpp"

#include <gtest/gtest.h>

#include "PlayerFixture.hpp"
#include "data/ScriptableSkill.hpp"
#include "engine/Button.hpp"
#include "engine/Image.hpp"
#include "engine/Scene.hpp"
#include "player/PlayerRegistry.hpp"
#include "player/UISpellExtra.hpp"
#include "world/WorldRegistry.hpp"

namespace tessera {
namespace {

class SpellButtons : public ::testing::Test {
 protected:
  SpellButtons() : solo(false) {
    // Order matters: skills sit in groups of three per class, and the default button takes the
    // middle one. Class 0 gives index 1, Warrior2; class 1 gives index 4, Hunter.
    for (const char* name : {"Warrior1", "Warrior2", "Warrior3", "Hunter1", "Hunter", "Hunter3", "Mage1", "Mage2", "Mage3"}) {
      p().skills.Add(Skill::From(*ScriptableSkill::Find(name)));
    }
    // One entry, for class 0, with 0 meaning not learned.
    solo.owner().spellExtra.Add(0);
    WorldRegistry::of(solo.game()).localPlayer = Ref<Entity>(&p());
    GameObject& o = solo.game().scene().CreateObject("spell");
    launch = &o.AddComponent<UILaunchSkill>();
    launch->button = Ref<Button>(&o.AddComponent<Button>());
    launch->image = Ref<Image>(&o.AddComponent<Image>());
    hint = &solo.game().scene().CreateObject("hint");
    launch->selectPosition = Ref<GameObject>(hint);
  }
  Player& p() { return solo.player(); }

  testing::SoloPlayer solo;
  UILaunchSkill* launch = nullptr;
  GameObject* hint = nullptr;
};

TEST_F(SpellButtons, TheButtonShowsWhetherTheClassSpellCanBeCast) {
  launch->Refresh();
  EXPECT_TRUE(launch->button->interactable);
  EXPECT_EQ(launch->image->sprite, "icons/skills/Warrior2.png");
  // The entry is copied, changed and written back through Set, with a cooldown end far ahead of
  // the test's clock.
  Skill cooling = p().skills[1];
  cooling.cooldownEnd = 1000.0;
  p().skills.Set(1, cooling);
  launch->Refresh();
  EXPECT_FALSE(launch->button->interactable);
  EXPECT_EQ(launch->image->sprite, "icons/skills/Warrior2Cooldown.png");
  p().currentClass.set(1);
  launch->Refresh();
  EXPECT_EQ(launch->image->sprite, "icons/skills/HunterCooldown.png") << "no arrows: not castable";
}

TEST_F(SpellButtons, AMageChoosesAPointFirstOthersCastAtOnce) {
  launch->Press();
  EXPECT_FALSE(PlayerRegistry::of(solo.game()).spellSelect);
  p().currentClass.set(2);
  launch->spell2 = true;
  launch->Press();
  EXPECT_TRUE(PlayerRegistry::of(solo.game()).spellSelect) << "both Mage buttons ask for a point";
  launch->Refresh();
  EXPECT_TRUE(hint->activeSelf());
  launch->UnselectPosition();
  launch->Refresh();
  EXPECT_FALSE(hint->activeSelf());
}

TEST_F(SpellButtons, TheExtraSpellPanelFollowsTheCurrentClassFlag) {
  GameObject& o = solo.game().scene().CreateObject("extra");
  auto& extra = o.AddComponent<UISpellExtra>();
  GameObject& panel = solo.game().scene().CreateObject("panel");
  extra.panel = Ref<GameObject>(&panel);
  extra.Refresh();
  EXPECT_FALSE(panel.activeSelf());
  solo.owner().spellExtra.Set(0, 1);
  extra.Refresh();
  EXPECT_TRUE(panel.activeSelf());
  // The list has one entry, so index 3 must count as not learned rather than be read.
  p().currentClass.set(3);  // past the list: not learned
  extra.Refresh();
  EXPECT_FALSE(panel.activeSelf());
}

}  // namespace
}  // namespace tessera
