/*
 * Checks skills from their JSON entries to their effect on a caster: costs, cooldowns, range,
 * ammunition, shots and spawned effects. A Skill holds only a template hash and the end of its
 * cooldown; its calls find the ScriptableSkill through that hash and apply its rules to the
 * caster. The fake caster supplies clock, mana, positions and inventory from fields that the tests
 * set, and records shots and animations for them to read. Items are set up before skills because
 * ammunition is named by item.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "FakeSkillCaster.hpp"
#include "TempContent.hpp"
#include "data/AOEDamageSkill.hpp"
#include "data/BuffSkill.hpp"
#include "data/ScriptableItem.hpp"
#include "data/ScriptableSkill.hpp"
#include "data/Skill.hpp"
#include "data/SkillCooldowns.hpp"
#include "data/TargetDamageSkill.hpp"
#include "data/TargetProjectileSkill.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/StableHash.hpp"

namespace tessera {
namespace {

class SkillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Potion1 is there as an item of the wrong kind, for the test that names it as ammunition.
    items_.Write("ammo.json", R"([{"name": "Arrow", "kind": "AmmoItem"}, {"name": "Potion1", "kind": "PotionItem"}])");
    ScriptableItem::catalogue().UseFolder(items_.folder());
    // Several entries leave fields out on purpose: Dud has no projectile and Quake no mana cost or
    // effect. Mage2, Warrior2 and Hunter differ only in name and cooldown. Changing a number here
    // changes the expected values in the tests below.
    skills_.Write("skills.json", R"([
      {"name": "Slash", "kind": "TargetDamageSkill", "range": 2, "manaCosts": 15, "cooldown": 2, "damage": 5,
       "animationOnCaseTarget": "SlashEffect", "animationOnCaseCaster": "SlashEffect"},
      {"name": "Volley", "kind": "TargetProjectileSkill", "range": 6, "nbTarget": 3, "projectile": "Arrow",
       "ammoNeeded": "Arrow", "animationName": "Shoot", "damage": 3, "size": 1},
      {"name": "Bolt", "kind": "TargetProjectileSkill", "range": 4, "projectile": "Bolt", "directionOnly": true},
      {"name": "Dud", "kind": "TargetProjectileSkill", "range": 4},
      {"name": "Quake", "kind": "AOEDamageSkill", "launchIfTargetTooFar": true, "cooldown": 1},
      {"name": "Mage2", "kind": "AOEDamageSkill", "cooldown": 10},
      {"name": "Warrior2", "kind": "AOEDamageSkill", "cooldown": 20},
      {"name": "Hunter", "kind": "AOEDamageSkill", "cooldown": 30},
      {"name": "Frost", "kind": "BuffSkill", "freeze": true, "buffTime": {"baseValue": 5, "bonusPerLevel": 1},
       "damageBonus": {"baseValue": 2, "bonusPerLevel": 3}, "bonusXP": 0.5, "castSkillPerSecond": "Slash"}
    ])");
    ScriptableSkill::catalogue().UseFolder(skills_.folder());
  }
  void TearDown() override {
    ScriptableSkill::catalogue().UseFolder({});
    ScriptableItem::catalogue().UseFolder({});
  }
  // Makes a skill whose cooldown ended at time 0. The name is only hashed, not looked up, so a
  // name without a template shows up later, when the skill is used.
  static Skill Learned(const char* name) { return Skill{GetStableHashCode(name), 0.0}; }

  Game game_;
  Game::Scope scope_{game_};
  testing::TempContent items_{"items"};
  testing::TempContent skills_{"skills"};
  testing::FakeSkillCaster caster_;
};

TEST_F(SkillTest, CatalogueReadsEveryKindAndField) {
  EXPECT_TRUE(ScriptableSkill::catalogue().errors().empty()) << ScriptableSkill::catalogue().errors().front();
  const auto* quake = dynamic_cast<const AOEDamageSkill*>(ScriptableSkill::Find("Quake"));
  ASSERT_NE(quake, nullptr);
  EXPECT_TRUE(quake->launchIfTargetTooFar);
  const auto* frost = dynamic_cast<const BuffSkill*>(ScriptableSkill::Find("Frost"));
  ASSERT_NE(frost, nullptr);
  // A levelled value is the base plus the bonus for each level after the first. At level 3 the
  // damage bonus is 2 + 3 * 2 = 8 and the buff time 5 + 1 * 2 = 7. bonusXP is given as a plain
  // number and stays 0.5.
  const BuffBonuses at3 = frost->BonusesAt(3);
  EXPECT_EQ(at3.damageBonus, 8);
  EXPECT_FLOAT_EQ(at3.bonusXP, 0.5f);
  EXPECT_TRUE(at3.freeze);
  // The name in the file has been resolved to the template itself, so the pointers must be equal.
  EXPECT_EQ(at3.castSkillPerSecond, ScriptableSkill::Find("Slash"));
  EXPECT_FLOAT_EQ(frost->buffTime.Get(3), 7.0f);
  EXPECT_EQ(ScriptableSkill::catalogue().all().front()->name(), "Slash");  // loading order
}

TEST_F(SkillTest, DuplicateNamesLeaveTheCatalogueUnbuilt) {
  // The second Slash has another kind and sits in another file; the name alone makes it a
  // duplicate.
  skills_.Write("more.json", R"([{"name": "Slash", "kind": "AOEDamageSkill"}])");
  ScriptableSkill::catalogue().UseFolder(skills_.folder());
  EXPECT_EQ(ScriptableSkill::Find("Slash"), nullptr);
  EXPECT_FALSE(ScriptableSkill::catalogue().built());
  EXPECT_EQ(game_.log().count(
                "Resources folder contains multiple ScriptableSkills with the name Slash. If you are using "
                "subfolders like 'Warrior/NormalAttack' and 'Archer/NormalAttack', then rename them to "
                "'Warrior/(Warrior)NormalAttack' and 'Archer/(Archer)NormalAttack' instead."),
            1u);
  // A Skill can still be made from the hash, but with no catalogue built there is no template
  // behind it and data() throws.
  EXPECT_THROW((void)Learned("Slash").data(), std::out_of_range);
}

TEST_F(SkillTest, MalformedContentIsReportedPerField) {
  // This replaces the file from SetUp, so none of the usual skills exist in this test.
  skills_.Write("skills.json", R"([
    {"name": "A", "kind": "NoSuchSkill"},
    {"name": "B", "kind": "TargetProjectileSkill", "ammoNeeded": "Potion1", "range": 300},
    {"name": "C", "kind": "BuffSkill", "castSkillPerSecond": "Nowhere", "cooldown": -1}
  ])");
  ScriptableSkill::catalogue().UseFolder(skills_.folder());
  // B stays in the catalogue although two of its fields are bad. The lookup also comes before
  // errors() is read, so the new content has been loaded.
  EXPECT_NE(ScriptableSkill::Find("B"), nullptr);
  const auto& errors = ScriptableSkill::catalogue().errors();
  // Compares whole messages but not their order, unlike the item and recipe tests.
  auto has = [&](const std::string& text) {
    for (const auto& e : errors) {
      if (e == text) return true;
    }
    return false;
  };
  EXPECT_TRUE(has("skills/skills.json: entry 'A': field 'kind': unknown kind 'NoSuchSkill'"));
  EXPECT_TRUE(has("skills/skills.json: entry 'B': field 'ammoNeeded': item 'Potion1' is not of kind AmmoItem"));
  EXPECT_TRUE(has("skills/skills.json: entry 'C': field 'castSkillPerSecond': no skill named 'Nowhere'"));
  EXPECT_TRUE(has("skills/skills.json: entry 'C': field 'cooldown': must not be negative"));
  // The count catches reports that nobody expected: four are compared by text above, and the fifth
  // is counted only.
  EXPECT_EQ(errors.size(), 5u);  // and the range of B
}

// The skill carries no name of its own, so even name() needs the template, and 42 is the hash of
// none.
TEST_F(SkillTest, MissingHashGivesTheCatalogueText) {
  try {
    (void)Skill{42, 0}.name();
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(),
                 "There is no ScriptableSkill with hash=42. Make sure that all ScriptableSkills are in the Resources "
                 "folder so they are loaded properly.");
  }
}

// For a player the cost is a percentage of the maximum mana, which is 200 at class stat 10 and 170
// at 7. The fraction is dropped, so 25.5 becomes 25. Without a caster, or for a monster, the same
// 15 is taken as a plain amount.
TEST_F(SkillTest, ManaCost) {
  const ScriptableSkill& slash = *ScriptableSkill::Find("Slash");
  EXPECT_EQ(slash.getManaCost(nullptr), 15);
  EXPECT_EQ(slash.getManaCost(&caster_), 15);  // a monster pays the plain cost
  caster_.player_ = true;
  caster_.classStat_ = 10;
  EXPECT_EQ(slash.getManaCost(&caster_), 30);  // 15 % of 200
  caster_.classStat_ = 7;                       // 15 % of 170 = 25.5
  EXPECT_EQ(slash.getManaCost(&caster_), 25);
  EXPECT_EQ(ScriptableSkill::Find("Quake")->getManaCost(&caster_), 0);
}

TEST_F(SkillTest, CheckSelfAndCooldown) {
  Skill slash = Learned("Slash");
  EXPECT_TRUE(slash.CheckSelf(caster_));
  caster_.now_ = 100.0;
  // Slash has a cooldown of 2, so starting at 98 ends it at 100. At 99.5 half a second remains.
  slash.StartCooldown(98.0);
  EXPECT_TRUE(slash.IsReady(100.0));  // ready exactly at its end
  EXPECT_FLOAT_EQ(slash.CooldownRemaining(99.5), 0.5f);
  caster_.now_ = 99.5;
  EXPECT_FALSE(slash.CheckSelf(caster_));
  // The clock returns to 100 so that only mana can make the next check fail. Mana is then raised
  // to 15, exactly the cost, so that only the health of 0 is left as a reason.
  caster_.now_ = 100.0;
  caster_.mana_ = 14;
  EXPECT_FALSE(slash.CheckSelf(caster_));
  caster_.mana_ = 15;
  caster_.health_ = 0;
  EXPECT_FALSE(slash.CheckSelf(caster_));
}

// Slash has range 2 and reaches half a unit further, with the limit included: 2.5 still hits and
// 2.6 doesn't.
TEST_F(SkillTest, TargetDamageReachesRangeAndAHalf) {
  const Skill slash = Learned("Slash");
  const struct { float distance; bool reach; } cases[] = {{2.0f, true}, {2.4f, true}, {2.5f, true}, {2.6f, false}};
  for (const auto& c : cases) {
    caster_.positions_[1] = {c.distance, 0.0f};
    EXPECT_EQ(slash.CheckTarget(caster_), c.reach) << c.distance;
  }
  // The target moves back within reach, so the refusals that follow come from its being hidden and
  // then from there being no target.
  caster_.positions_[1] = {1.0f, 0.0f};
  caster_.hidden_ = {1};
  EXPECT_FALSE(slash.CheckTarget(caster_));
  caster_.hidden_.clear();
  caster_.hasTarget_ = false;
  EXPECT_FALSE(slash.CheckTarget(caster_));
}

// Positions are moved to the centre of their cell before measuring. The raw points lie only about
// 3.2 apart, but their centres are exactly 4 apart, which still counts as in range. At x = 5 the
// centre is 5.5, so the distance becomes 5 and the check fails.
TEST_F(SkillTest, ProjectileRangeIsBetweenCellCentres) {
  const Skill bolt = Learned("Bolt");  // range 4
  caster_.position_ = {0.9f, 0.1f};
  caster_.positions_[1] = {4.0f, 0.9f};  // centres (0.5, 0.5) and (4.5, 0.5): exactly 4
  EXPECT_TRUE(bolt.CheckTarget(caster_));
  caster_.positions_[1] = {5.0f, 0.0f};
  EXPECT_FALSE(bolt.CheckTarget(caster_));
}

TEST_F(SkillTest, VolleyNeedsAndSpendsAmmunition) {
  const Skill volley = Learned("Volley");
  caster_.player_ = true;
  EXPECT_FALSE(volley.CheckSelf(caster_));
  caster_.inventory_["Arrow"] = 1;
  // Checking only looks for an arrow and takes none; Apply spends it, which leaves 0 below.
  EXPECT_TRUE(volley.CheckSelf(caster_));
  caster_.around_ = {1};
  EXPECT_TRUE(volley.Apply(caster_));
  EXPECT_EQ(caster_.inventory_["Arrow"], 0);
  EXPECT_FALSE(volley.Apply(caster_));  // the removal fails: nothing fired
  EXPECT_EQ(caster_.shots_.size(), 1u);
  caster_.player_ = false;  // monsters shoot without ammunition
  EXPECT_TRUE(volley.CheckSelf(caster_));
}

// Volley allows 3 targets. Entity 6 is hidden and is skipped without using up a place, so 5, 7 and
// 8 are hit and 9 is left out. The caster is a monster here, so it needs no arrows.
TEST_F(SkillTest, VolleyFiresAtMostNbTargetVisibleEntities) {
  caster_.around_ = {5, 6, 7, 8, 9};
  caster_.hidden_ = {6};
  EXPECT_TRUE(Learned("Volley").Apply(caster_));
  ASSERT_EQ(caster_.shots_.size(), 3u);
  const std::uint32_t expected[] = {5, 7, 8};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(caster_.shots_[i].target, expected[i]);
    // Each shot carries the number of targets in the volley, and a zero vector because it is aimed
    // at an entity and not along a direction.
    EXPECT_EQ(caster_.shots_[i].totalTarget, 3);
    EXPECT_EQ(caster_.shots_[i].projectile, "Arrow");
    EXPECT_TRUE(caster_.shots_[i].vector2Target == Vector2::zero());
  }
  // The animation plays once for the volley, not once for each of the three shots.
  EXPECT_EQ(caster_.anims_, std::vector<std::string>{"Shoot"});
}

// Bolt has range 4 and only takes its direction from the target. The target at y = 2 gives an aim
// point at y = 4, on the same line but at full range. Dud has no projectile: Apply still returns
// true, but it logs the fault and adds no shot.
TEST_F(SkillTest, DirectionOnlyAndMissingProjectile) {
  caster_.positions_[1] = {0.0f, 2.0f};
  EXPECT_TRUE(Learned("Bolt").Apply(caster_));
  ASSERT_EQ(caster_.shots_.size(), 1u);
  EXPECT_FLOAT_EQ(caster_.shots_[0].vector2Target.y, 4.0f);  // along the line, `range` away
  EXPECT_EQ(caster_.shots_[0].totalTarget, 1);
  EXPECT_TRUE(Learned("Dud").Apply(caster_));
  EXPECT_EQ(caster_.shots_.size(), 1u);
  EXPECT_TRUE(game_.log().contains("Dud: missing projectile"));
}

// A reset starts the cooldown from the given time, so Slash with 2 seconds ends at 102. Quake,
// Mage2 and Hunter share a kind, yet Quake is reset with the basics and the other two with the
// specials, so the kind is not what divides them.
TEST_F(SkillTest, CooldownResetsAndLookup) {
  std::vector<Skill> skills = {Learned("Slash"), Learned("Mage2"), Learned("Quake"), Learned("Hunter"),
                               Skill{77, 0}};
  SkillCooldowns::ResetCooldownsBasics(skills, 100.0);
  EXPECT_EQ(skills[0].cooldownEnd, 102.0);
  EXPECT_EQ(skills[1].cooldownEnd, 0.0);
  EXPECT_EQ(skills[2].cooldownEnd, 101.0);
  EXPECT_EQ(skills[4].cooldownEnd, 0.0);  // unknown template: untouched, no throw
  SkillCooldowns::ResetCooldownsSpecial(skills, 200.0);
  EXPECT_EQ(skills[1].cooldownEnd, 210.0);
  EXPECT_EQ(skills[3].cooldownEnd, 230.0);
  EXPECT_EQ(skills[0].cooldownEnd, 102.0);
  SkillCooldowns::ResetCooldowns(skills, 300.0);
  EXPECT_EQ(skills[0].cooldownEnd, 302.0);
  // The result is a position in the list passed in. The search for Nope also has to get past the
  // entry with the unknown hash 77 without throwing.
  EXPECT_EQ(SkillCooldowns::GetSkillIndexByName(skills, "Quake"), 2);
  EXPECT_EQ(SkillCooldowns::GetSkillIndexByName(skills, "Nope"), -1);
}

TEST_F(SkillTest, EffectsSpawnAtTheTargetAndTheCaster) {
  // Both effect fields of Slash name this template, so it must be registered before anything can
  // be spawned from them.
  ASSERT_TRUE(game_.scene().templates().Register(ObjectTemplate{"SlashEffect", "0b7e6a52-slash", {}}));
  const ScriptableSkill& slash = *ScriptableSkill::Find("Slash");
  // An angle of -1 leaves the object unrotated, while 90 below turns it. The two-dimensional
  // target position is placed in the plane at z = 0.
  GameObject* flat = slash.SpawnEffectTarget(game_.scene(), {3.0f, 4.0f}, -1.0f);
  ASSERT_NE(flat, nullptr);
  EXPECT_FLOAT_EQ(flat->transform().position().x, 3.0f);
  EXPECT_FLOAT_EQ(flat->transform().position().z, 0.0f);
  EXPECT_TRUE(flat->transform().rotation() == Quaternion::identity());
  GameObject* turned = slash.SpawnEffectTarget(game_.scene(), {0.0f, 0.0f}, 90.0f);
  ASSERT_NE(turned, nullptr);
  EXPECT_FALSE(turned->transform().rotation() == Quaternion::identity());
  GameObject& caster = game_.scene().CreateObject("caster");
  caster.transform().setPosition({7.0f, 1.0f, 0.0f});
  GameObject* onCaster = slash.SpawnEffectCaster(caster);
  ASSERT_NE(onCaster, nullptr);
  // The caster stands at x = 7, away from the origin, so an effect spawned at a default position
  // would be noticed.
  EXPECT_FLOAT_EQ(onCaster->transform().position().x, 7.0f);
  // No template set: nothing spawns.
  EXPECT_EQ(ScriptableSkill::Find("Quake")->SpawnEffectCaster(caster), nullptr);
}

}  // namespace
}  // namespace tessera
