/*
 * Drives the skill casting rules through a fake player, from the client's test before sending to
 * the server's cast. The Try functions check on the client and send a command, the Cmd functions
 * check on the server, and CastSpell charges mana and cooldown. The fake records commands instead
 * of delivering them, so each half is tested alone. The player's skill list holds three positions
 * per class, and a spell offset counts from the class's first position: class 1 with offset 2
 * means position 1 * 3 + 2 = 5.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FakeSkillCaster.hpp"
#include "TempContent.hpp"
#include "data/ScriptableSkill.hpp"
#include "data/SkillCasting.hpp"
#include "engine/Game.hpp"
#include "engine/StableHash.hpp"

namespace tessera {
namespace {

// A player whose state lies in public fields that the tests set directly. Its overrides either
// read those fields or append to the vectors, which the tests then compare with the expected
// calls. The indexing is unchecked, so the code under test has to reject a bad position before it
// asks for the skill.
class FakeSkillUser : public testing::FakeCaster<SkillUser> {
 public:
  std::string state_ = "IDLE";
  int class_ = 0;
  // One flag per class index, saying whether that class's third skill has been learned.
  std::vector<bool> extra_ = {false, false, false, false};
  std::vector<Skill> skills_;
  std::vector<std::int32_t> sentSkill_, sentSpell_;
  std::vector<std::string> attacks_, sounds_;

  std::string_view state() const override { return state_; }
  int currentClass() const override { return class_; }
  bool HasExtraSpell(int c) const override { return extra_[static_cast<std::size_t>(c)]; }
  int skillCount() const override { return static_cast<int>(skills_.size()); }
  // Returns a copy, so a new cooldown takes effect only when it is written back through SetSkill.
  Skill skillAt(int i) const override { return skills_[static_cast<std::size_t>(i)]; }
  void SetSkill(int i, const Skill& s) override { skills_[static_cast<std::size_t>(i)] = s; }
  void SetMana(std::int32_t v) override { mana_ = v < 0 ? 0 : v; }
  void SendCmdUseSkill(std::int32_t i) override { sentSkill_.push_back(i); }
  void SendCmdUseSpell(std::int32_t i) override { sentSpell_.push_back(i); }
  void RpcTriggerAttack(const std::string& a) override { attacks_.push_back(a); }
  void RpcTriggerSound(const std::string& s) override { sounds_.push_back(s); }
};

class SkillCastingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Mana costs are percentages of the maximum, so Nova and Shot each take 20 of the 100 mana the
    // fake starts with, and 80 left over is the sign of one cast.
    skills_.Write("skills.json", R"([
      {"name": "Hit", "kind": "TargetDamageSkill", "range": 1, "cooldown": 1, "animationName": "Attack",
       "castSound": "hit.wav"},
      {"name": "Nova", "kind": "AOEDamageSkill", "cooldown": 5, "manaCosts": 10},
      {"name": "Shot", "kind": "TargetProjectileSkill", "range": 5, "cooldown": 2, "manaCosts": 10,
       "ammoNeeded": "Arrow", "projectile": "ArrowProjectile"}
    ])");
    ScriptableSkill::catalogue().UseFolder(skills_.folder());
    // Warrior: Hit, Nova, Nova; Hunter: Shot, Nova, Nova.
    for (const char* n : {"Hit", "Nova", "Nova", "Shot", "Nova", "Nova"}) {
      // A skill is stored by the hash of its name with its own cooldown end. Nova fills four
      // positions, yet each of them cools down separately, which lets the tests tell which
      // position was cast.
      player_.skills_.push_back(Skill{GetStableHashCode(n), 0.0});
    }
    player_.positions_[1] = {1.0f, 0.0f};
    player_.player_ = true;
    player_.classStat_ = 10;  // mana maximum 200: 10 % is 20
    // Expected cooldown ends are this time plus the skill's cooldown: 51 for Hit, 52 for Shot and
    // 55 for Nova.
    player_.now_ = 50.0;
    // Both sides are active, so the server and the client functions pass their side checks in the
    // same fixture.
    game_.setServerActive(true);
    game_.setClientActive(true);
  }
  // Runs before the members are destroyed, so the catalogue has let go of the scratch folder by
  // the time it is deleted.
  void TearDown() override { ScriptableSkill::catalogue().UseFolder({}); }

  Game game_;
  Game::Scope scope_{game_};
  testing::TempContent skills_{"skills"};
  FakeSkillUser player_;
};

TEST_F(SkillCastingTest, CastSpellChargesCooldownAndManaEvenWhenApplyFails) {
  SkillCasting::CastSpell(player_, 0);
  EXPECT_EQ(player_.skills_[0].cooldownEnd, 51.0);
  EXPECT_EQ(player_.attacks_, std::vector<std::string>{"Attack"});
  // The sound call carries the skill's name, not the file name given as castSound.
  EXPECT_EQ(player_.sounds_, std::vector<std::string>{"Hit"});
  SkillCasting::CastSpell(player_, 0);  // cooling down: nothing
  EXPECT_EQ(player_.attacks_.size(), 1u);

  // The hunter's shot: ammunition for the check, then the removal fails inside Apply.
  struct NoRemove : FakeSkillUser {
    // The inventory still reports five arrows, so the check before the cast passes and the refusal
    // comes only when the arrow is to be taken.
    bool InventoryRemove(const std::string&, std::int32_t) override { return false; }
  } hunter;
  hunter.skills_ = player_.skills_;
  hunter.class_ = 1;
  hunter.player_ = true;
  hunter.classStat_ = 10;
  hunter.now_ = 50.0;
  hunter.positions_[1] = {3.0f, 0.0f};
  hunter.inventory_["Arrow"] = 5;
  // Position 3 is the hunter's first skill, and the target at distance 3 lies within its range of
  // 5.
  SkillCasting::CastSpell(hunter, 3);
  EXPECT_TRUE(hunter.shots_.empty());
  // The cost is charged although no projectile was created: 50 + 2 for the cooldown and 100 - 20
  // for the mana.
  EXPECT_EQ(hunter.skills_[3].cooldownEnd, 52.0);
  EXPECT_EQ(hunter.mana_, 80);
}

TEST_F(SkillCastingTest, CmdUseSkillNeedsIdleOrMovingAndAValidIndex) {
  // The list has six entries, so -1 and 6 are the nearest indexes outside it. Index 1 is used for
  // the state cases because the warrior's Nova needs no extra spell.
  const struct { const char* state; std::int32_t index; bool casts; } cases[] = {
      {"IDLE", 1, true}, {"MOVING", 1, true}, {"CASTING", 1, false}, {"DEAD", 1, false},
      {"IDLE", -1, false}, {"IDLE", 6, false},
      {"IDLE", 2, false},  // the extra spell, not learned: the flag holds on this path too
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, or the mana and cooldown spent by the first cast would decide
    // the later ones.
    FakeSkillUser p = player_;
    p.state_ = c.state;
    SkillCasting::CmdUseSkill(p, c.index);
    EXPECT_EQ(p.mana_ == 80, c.casts) << c.state << " " << c.index;
  }
  // The same index 2 that was refused above now casts, so the flag alone made the difference.
  player_.extra_[0] = true;
  SkillCasting::CmdUseSkill(player_, 2);
  EXPECT_EQ(player_.mana_, 80);
}

TEST_F(SkillCastingTest, CmdUseSpellRespectsTheExtraSpellAndTheClassSlots) {
  player_.class_ = 1;
  SkillCasting::CmdUseSpell(player_, 2);  // not learned: nothing
  // Position 5 is class 1 * 3 + offset 2, and a cooldown end of 0 shows that it was not touched.
  EXPECT_EQ(player_.skills_[5].cooldownEnd, 0.0);
  SkillCasting::CmdUseSpell(player_, 1);  // a hunter's slot 1 is position 4
  EXPECT_EQ(player_.skills_[4].cooldownEnd, 55.0);
  player_.extra_[1] = true;
  SkillCasting::CmdUseSpell(player_, 2);
  EXPECT_EQ(player_.skills_[5].cooldownEnd, 55.0);
  // Offsets beyond the class's own three slots reach nothing.
  player_.class_ = 0;
  // Without a range check, offset 3 for class 0 would land on position 3, the hunter's Shot, while
  // -1 and 1000 would index outside the vector.
  for (std::int32_t offset : {3, 4, -1, 1000}) SkillCasting::CmdUseSpell(player_, offset);
  EXPECT_EQ(player_.skills_[3].cooldownEnd, 0.0);
}

TEST_F(SkillCastingTest, ClientTestsBeforeSending) {
  SkillCasting::TryUseSkill(player_, 0);
  player_.positions_[1] = {5.0f, 0.0f};  // out of reach
  // Hit has range 1 and the target is now at distance 5, so nothing is added to the one command
  // sent before.
  SkillCasting::TryUseSkill(player_, 0);
  EXPECT_EQ(player_.sentSkill_, std::vector<std::int32_t>{0});
  SkillCasting::TryUseSpell(player_, 1);  // the spell's target is the server's to test
  // Nova costs 20, so with 5 mana the second request stops on the client.
  player_.mana_ = 5;
  SkillCasting::TryUseSpell(player_, 1);
  EXPECT_EQ(player_.sentSpell_, std::vector<std::int32_t>{1});

  game_.setClientActive(false);
  SkillCasting::TryUseSkill(player_, 0);
  EXPECT_TRUE(game_.log().contains(
      "[Client] function 'System.Void Player::TryUseSkill(System.Int32)' called when client was not active"));
}

TEST_F(SkillCastingTest, UnknownTemplatesAreNeverCast) {
  // No template in the fixture's file has the id 99, so both the server and the client path must
  // give up before charging or sending.
  player_.skills_[1] = Skill{99, 0.0};
  SkillCasting::CmdUseSkill(player_, 1);
  SkillCasting::TryUseSkill(player_, 1);
  EXPECT_EQ(player_.mana_, 100);
  EXPECT_TRUE(player_.sentSkill_.empty());
}

}  // namespace
}  // namespace tessera
