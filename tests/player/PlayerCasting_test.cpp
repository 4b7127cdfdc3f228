/*
 * Drives a server-side player through the skill commands, the cooldown resets and the projectile
 * and ammunition calls of SkillCaster. The Caster fixture gives each of two classes three slots in
 * a row, so an offset counts from the class number times three. A refused command shows only in a
 * cooldown that did not start, which is why many tests look over the slots afterwards. The volley
 * tests need no skills and set up their own player.
 */
#include <gtest/gtest.h>

#include "PlayerFixture.hpp"
#include "data/ScriptableSkill.hpp"
#include "engine/Scene.hpp"
#include "player/PlayerRegistry.hpp"
#include "engine/StableHash.hpp"

namespace tessera {
namespace {

using testing::SoloPlayer;

// A server-side Warrior holding the Warrior's and the Hunter's shipped skills (slots 0-5).
class Caster : public ::testing::Test {
 protected:
  Caster() {
    // The order fixes the slot numbers the tests use: Warrior1 is slot 0, Hunter is slot 4 and
    // Hunter3 is slot 5.
    for (const char* name : {"Warrior1", "Warrior2", "Warrior3", "Hunter1", "Hunter", "Hunter3"}) {
      p().skills.Add(Skill::From(*ScriptableSkill::Find(name)));
    }
    // Both entries start at 0, meaning not learned. They must exist before a test can Set one;
    // entry 0 unlocks the Warrior's slot 2.
    solo.owner().spellExtra.Add(0);
    solo.owner().spellExtra.Add(0);
    solo.game().Frame(2.0);
    // A full pool keeps a lack of mana from being the reason a cast is refused.
    p().setMana(p().manaMax());
  }
  Player& p() { return solo.player(); }
  // Looks only at whether an end time was ever set, not at the clock, so it stays true after the
  // cooldown has run out.
  bool cooling(std::size_t slot) { return p().skills[slot].cooldownEnd > 0.0; }

  SoloPlayer solo;
};

TEST_F(Caster, ACastStartsTheCooldownAndChargesTheMana) {
  const std::int32_t before = p().mana();
  p().HandleCmdUseSkill(1);
  ASSERT_TRUE(cooling(1));
  EXPECT_DOUBLE_EQ(p().skills[1].cooldownEnd, solo.game().clock().unscaledTime() + 8.0);
  EXPECT_EQ(p().mana(), before - ScriptableSkill::Find("Warrior2")->getManaCost(&p()));
  EXPECT_LT(p().mana(), before);

  // A fresh copy of the skill clears the cooldown, so only the CASTING state can stop the second
  // attempt.
  p().skills.Set(1, Skill::From(*ScriptableSkill::Find("Warrior2")));
  p().setState("CASTING");
  p().HandleCmdUseSkill(1);
  EXPECT_FALSE(cooling(1)) << "only while idle or moving";
}

TEST_F(Caster, CmdUseSkillAcceptsOnlyWhatTheCurrentClassCouldCastByTapping) {
  // Covers both sides of the range, the Hunter's slots 3 to 5 and slot 2, the extra spell that is
  // not learned yet.
  for (std::int32_t index : {-1, 2, 3, 4, 5, 6, 1000}) p().HandleCmdUseSkill(index);
  for (std::size_t slot = 0; slot < p().skills.size(); ++slot) EXPECT_FALSE(cooling(slot)) << slot;

  solo.owner().spellExtra.Set(0, 1);
  p().HandleCmdUseSkill(2);
  EXPECT_TRUE(cooling(2)) << "the extra spell once learned";
}

TEST_F(Caster, CmdUseSpellNeedsTheExtraSpellForOffsetTwoAndStaysInTheClass) {
  p().HandleCmdUseSpell(2);
  EXPECT_FALSE(cooling(2)) << "extra spell not learned";
  // For class 0, offsets 3 and 4 would land in the Hunter's slots if they were simply added to the
  // class's first slot.
  for (std::int32_t offset : {-3, 0, 3, 4}) p().HandleCmdUseSpell(offset);
  for (std::size_t slot = 0; slot < p().skills.size(); ++slot) EXPECT_FALSE(cooling(slot)) << slot;

  p().HandleCmdUseSpell(1);
  EXPECT_TRUE(cooling(1));
  solo.owner().spellExtra.Set(0, 1);
  p().HandleCmdUseSpell(2);
  EXPECT_TRUE(cooling(2));

  // A Hunter's offset 1 is slot 4; without a target it fails the target check and stays ready.
  p().currentClass.set(1);
  p().HandleCmdUseSpell(1);
  EXPECT_FALSE(cooling(4));
}

TEST_F(Caster, ResetsStartTheRightCooldowns) {
  const double now = solo.game().clock().unscaledTime();
  // Starts the middle slot of each class, 1 and 4, with that skill's own cooldown, whichever class
  // is current.
  p().resetCooldownsSpecial();
  EXPECT_DOUBLE_EQ(p().skills[1].cooldownEnd, now + 8.0);   // Warrior2
  EXPECT_DOUBLE_EQ(p().skills[4].cooldownEnd, now + 10.0);  // Hunter
  EXPECT_FALSE(cooling(0));
  EXPECT_FALSE(cooling(5));
  p().resetCooldownsBasics();
  // Slots 0 and 2 now cool as well, while 4 was already cooling from the special reset.
  for (std::size_t slot : {0u, 2u, 4u}) EXPECT_TRUE(cooling(slot)) << slot;
  EXPECT_FALSE(cooling(3));
  p().resetCooldowns();
  for (std::size_t slot = 0; slot < 6; ++slot) EXPECT_TRUE(cooling(slot)) << slot;
  EXPECT_EQ(p().GetSkillIndexByName("Hunter3"), 5);
  EXPECT_EQ(p().GetSkillIndexByName("Mage1"), -1);
}

TEST_F(Caster, AnUnknownSkillIsNeverCastAndNeverCrashes) {
  Skill unknown;
  unknown.hash = 424242;
  p().skills.Set(1, unknown);
  p().HandleCmdUseSkill(1);
  // No skill data belongs to this hash, so the command has to give up before it reads a cost or a
  // cooldown.
  EXPECT_FALSE(cooling(1));
  EXPECT_FALSE(p().CastCheckSelf(unknown));
}

TEST_F(Caster, TryingASkillIsTheClientsOnly) {
  // The fixture's player runs on the server, so the call is refused with a log line and never
  // reaches the skill.
  EXPECT_FALSE(p().TryUseSkill(1));
  EXPECT_TRUE(solo.game().log().contains(
      "[Client] function 'System.Void Player::TryUseSkill(System.Int32)' called when client was not active"));
}

TEST(PlayerVolley, EachShotBecomesAProjectileAtTheCasterOrAWarning) {
  SoloPlayer solo;
  Player& p = solo.player();
  p.transform().setPosition(Vector3(3, 4, 0));
  // An empty builder is enough, since only the spawning and the position matter. NoSuchProjectile
  // is left unregistered on purpose.
  solo.game().scene().templates().Register({"ArrowProjectile", "", [](GameObject&) {}});
  std::vector<std::pair<std::string, Vector3>> fired;
  PlayerRegistry::of(solo.game()).onProjectileFired = [&](GameObject& o, const ProjectileShot& shot, Player& caster) {
    EXPECT_EQ(&caster, &p);
    EXPECT_EQ(shot.totalTarget, 3);
    fired.emplace_back(shot.projectile, o.transform().position());
  };
  SkillCaster& caster = p;
  ProjectileShot shot;
  shot.projectile = "ArrowProjectile";
  shot.totalTarget = 3;
  caster.FireProjectile(shot);
  shot.projectile = "NoSuchProjectile";
  caster.FireProjectile(shot);
  // Two shots but one callback: the unknown projectile is skipped and leaves only its warning in
  // the log.
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].second, (Vector3{3, 4, 0}));
  EXPECT_TRUE(solo.game().log().contains("NoSuchProjectile: missing projectile"));
}

TEST(PlayerVolley, AmmunitionIsCountedAndTakenByName) {
  SoloPlayer solo;
  Player& p = solo.player();
  Item arrow;
  arrow.hash = GetStableHashCode("Arrow");
  p.inventory.Add(ItemSlot(arrow, 2));
  p.inventory.Add(ItemSlot());
  // The arrows lie in two stacks with a gap between them, so counting and removing 3 must reach
  // past the first stack.
  p.inventory.Add(ItemSlot(arrow, 1));
  SkillCaster& caster = p;
  EXPECT_EQ(caster.InventoryCount("Arrow"), 3);
  // All or nothing, unlike InventoryRules::Remove, which keeps what it took before it ran short.
  EXPECT_FALSE(caster.InventoryRemove("Arrow", 4));
  EXPECT_EQ(caster.InventoryCount("Arrow"), 3) << "a failed removal takes nothing";
  EXPECT_TRUE(caster.InventoryRemove("Arrow", 3));
  EXPECT_EQ(caster.InventoryCount("Arrow"), 0);
}

}  // namespace
}  // namespace tessera
