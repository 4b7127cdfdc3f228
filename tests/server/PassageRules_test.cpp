/*
 * Checks the rules that let a player through a door, a teleporter or a DoorTimer, where the answer
 * is a refusal text or an empty text for a pass. The fixture sets up one game with a level 10
 * player, a door and a teleporter, and the table tests reuse these objects: before a case, the
 * fields the cases change are put back to no condition, then the case's setup changes a few and
 * the rule is asked. Times are given relative to now(), which reads the game's clock.
 */
#include "server/PassageRules.hpp"

#include <gtest/gtest.h>

#include "data/ScriptableItem.hpp"
#include "data/ScriptableSkill.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/StableHash.hpp"
#include "player/Player.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "world/DoorKey.hpp"
#include "world/DoorTimer.hpp"
#include "world/Teleporter.hpp"

using namespace tessera;

namespace {

// A player standing in a server's scene with nothing around it; the clock is the Game's.
class PassageRulesTest : public ::testing::Test {
 public:
  PassageRulesTest() : scope(game) {
    game.setServerActive(true);
    GameObject& o = game.scene().CreateObject("Hero");
    player = &o.AddComponent<Player>();
    owner = &o.AddComponent<PlayerSyncToOwner>();
    door = &game.scene().CreateObject("Door").AddComponent<DoorKey>();
    teleporter = &game.scene().CreateObject("Portal").AddComponent<Teleporter>();
    game.Frame(100.0);  // the clock well past zero, so a fight ten seconds ago is over
    player->setLevel(10);
  }
  double now() { return game.clock().unscaledTime(); }
  // One door serves the whole table, so a condition missing from this list would leak from one
  // case into the next.
  void resetDoor() {
    door->item = nullptr;
    door->lvlMin = 0;
    door->consumeKey = door->inCombatOk = door->onlyVIP = false;
    door->timerRestriction = 0.0;
    door->timerLock = -1.0;
  }
  void resetTeleporter() {
    teleporter->buffNeeded = nullptr;
    teleporter->levelMin = 0;
    teleporter->isEntityInNotCombat.reset();
    teleporter->needkey = nullptr;
    teleporter->minimumHonor = 0;
    teleporter->honorChecked = false;
  }
  void giveKeys(std::int32_t n) {
    Item key(*ScriptableItem::Find(std::string_view("DungeonKey")));
    // An empty slot goes in first, so in an inventory that was empty the keys land in slot 1 and
    // the rules have to search past slot 0.
    player->inventory.Add(ItemSlot{});
    player->inventory.Add(ItemSlot(key, n));
  }

  // Declared before scope, because members are built in this order and scope's constructor takes
  // the game; on the way out scope goes first.
  Game game{GameOptions{.name = "server"}};
  Game::Scope scope;
  Player* player = nullptr;
  PlayerSyncToOwner* owner = nullptr;
  DoorKey* door = nullptr;
  Teleporter* teleporter = nullptr;
  const ScriptableItem* key = ScriptableItem::Find(std::string_view("DungeonKey"));
};

TEST_F(PassageRulesTest, ADoorRefusesAtTheFirstConditionThatFails) {
  ASSERT_NE(key, nullptr);
  struct Case {
    const char* name;
    // The setups reach the fixture through a PassageRulesTest reference, which C++ allows from a
    // derived test just for public members, so the members they use cannot be protected.
    std::function<void(PassageRulesTest&)> setup;
    std::string refusal;  // empty: passes
  };
  // Switching the restrictions off waives the key and the level, but not the lock: with both set,
  // the lock answers. A fight counts for a while after its last moment: 1 second ago refuses, 11
  // seconds ago passes.
  const std::vector<Case> cases = {
      {"no conditions", [](PassageRulesTest&) {}, ""},
      {"level below", [](PassageRulesTest& t) { t.door->lvlMin = 11; }, "You need level 11 to open this door"},
      {"level exactly", [](PassageRulesTest& t) { t.door->lvlMin = 10; }, ""},
      {"key missing", [](PassageRulesTest& t) { t.door->item = t.key; }, "You need a Dungeon key to open this door"},
      {"key held", [](PassageRulesTest& t) { t.door->item = t.key; t.giveKeys(1); }, ""},
      {"VIP only, not VIP", [](PassageRulesTest& t) { t.door->onlyVIP = true; }, "Only VIP players may open this door"},
      {"VIP only, VIP", [](PassageRulesTest& t) { t.door->onlyVIP = true; t.owner->VIPTimer.set(t.now() + 60); }, ""},
      {"VIP expired", [](PassageRulesTest& t) { t.door->onlyVIP = true; t.owner->VIPTimer.set(t.now() - 1); },
       "Only VIP players may open this door"},
      {"in a fight", [](PassageRulesTest& t) { t.player->setLastCombatTime(t.now() - 1); },
       "You cannot open this door during a fight"},
      {"in a fight, allowed", [](PassageRulesTest& t) { t.door->inCombatOk = true; t.player->setLastCombatTime(t.now() - 1); }, ""},
      {"fight over", [](PassageRulesTest& t) { t.player->setLastCombatTime(t.now() - 11); }, ""},
      {"locked", [](PassageRulesTest& t) { t.door->SetTimerLock(30); }, "This door is locked for 30 more seconds"},
      {"lock over", [](PassageRulesTest& t) { t.door->timerLock = t.now() - 0.5; }, ""},
      {"restrictions off: no key, low level",
       [](PassageRulesTest& t) { t.door->item = t.key; t.door->lvlMin = 50; t.door->SetTimerRestrictionOff(10); }, ""},
      {"locked beats restrictions off",
       [](PassageRulesTest& t) { t.door->SetTimerRestrictionOff(10); t.door->SetTimerLock(5); },
       "This door is locked for 5 more seconds"},
  };
  for (const Case& c : cases) {
    resetDoor();
    player->inventory.Clear();
    // Time 0 lies about 100 seconds back, so the VIP time has run out, and on the next line no
    // fight is going on.
    owner->VIPTimer.set(0);
    player->setLastCombatTime(0);
    c.setup(*this);
    EXPECT_EQ(PassageRules::DoorRefusal(*door, *player, now()), c.refusal) << c.name;
  }
}

TEST_F(PassageRulesTest, ATeleporterRefusesWithItsTextOrAPlainOne) {
  const ScriptableSkill* haste = ScriptableSkill::Find(std::string_view("Haste"));
  ASSERT_NE(haste, nullptr);
  GameObject& bossObject = game.scene().CreateObject("Boss");
  Player& boss = bossObject.AddComponent<Player>();
  struct Case {
    const char* name;
    std::function<void(PassageRulesTest&)> setup;
    // Whatever condition fails, the player sees the teleporter's own text, so a case needs no more
    // than pass or fail.
    bool passes;
  };
  const std::vector<Case> cases = {
      {"no conditions", [](PassageRulesTest&) {}, true},
      {"level exactly", [](PassageRulesTest& t) { t.teleporter->levelMin = 10; }, true},
      {"level below", [](PassageRulesTest& t) { t.teleporter->levelMin = 11; }, false},
      {"key missing", [](PassageRulesTest& t) { t.teleporter->needkey = t.key; }, false},
      {"key held", [](PassageRulesTest& t) { t.teleporter->needkey = t.key; t.giveKeys(2); }, true},
      {"buff missing", [haste](PassageRulesTest& t) { t.teleporter->buffNeeded = haste; }, false},
      {"buff held", [haste](PassageRulesTest& t) {
         t.teleporter->buffNeeded = haste;
         Buff b;
         // A buff is matched to its skill by the hash of the name.
         b.hash = GetStableHashCode("Haste");
         b.buffTimeEnd = t.now() + 5;
         t.player->buffs.Add(b);
       }, true},
      {"buff run out", [haste](PassageRulesTest& t) {
         t.teleporter->buffNeeded = haste;
         Buff b;
         b.hash = GetStableHashCode("Haste");
         // Still in the list but past its end, so being listed is not enough.
         b.buffTimeEnd = t.now() - 5;
         t.player->buffs.Add(b);
       }, false},
      {"honour 0 asked, innocent", [](PassageRulesTest& t) { t.teleporter->honorChecked = true; }, true},
      {"honour 0 asked, murderer", [](PassageRulesTest& t) { t.teleporter->honorChecked = true; t.player->pvpLvl.set(1); }, false},
      {"honour not asked, murderer", [](PassageRulesTest& t) { t.player->pvpLvl.set(3); }, true},
      {"watched boss fighting", [&boss](PassageRulesTest& t) {
         t.teleporter->isEntityInNotCombat = Ref<Entity>(&boss);
         boss.setLastCombatTime(t.now() - 2);
       }, false},
      {"watched boss at rest", [&boss](PassageRulesTest& t) {
         t.teleporter->isEntityInNotCombat = Ref<Entity>(&boss);
         boss.setLastCombatTime(0);
       }, true},
  };
  for (const Case& c : cases) {
    // The boss's last combat time is not reset, which does not matter because the two cases that
    // watch the boss both set it.
    resetTeleporter();
    teleporter->errorString = "Not for you";
    player->inventory.Clear();
    player->buffs.Clear();
    player->pvpLvl.set(0);
    c.setup(*this);
    EXPECT_EQ(PassageRules::TeleporterRefusal(*teleporter, *player), c.passes ? "" : "Not for you") << c.name;
  }
  // The last case leaves the teleporter passing, so level 99 against the player's 10 is what
  // refuses here; with no text of its own, the plain sentence is given.
  teleporter->levelMin = 99;
  teleporter->errorString.clear();
  EXPECT_EQ(PassageRules::TeleporterRefusal(*teleporter, *player), "You cannot use this teleporter yet");
}

TEST_F(PassageRulesTest, TheWayOutAsksOnlyForItsKeyAndLevel) {
  GameObject& o = game.scene().CreateObject("Way out");
  DoorTimer& exit = o.AddComponent<DoorTimer>();
  // The fight stays on for the rest of the test, so the level and key refusals below also come
  // during one.
  player->setLastCombatTime(now() - 1);
  EXPECT_EQ(PassageRules::DoorTimerRefusal(exit, *player), "") << "a fight does not hold anyone inside";
  exit.lvlMin = 11;
  EXPECT_EQ(PassageRules::DoorTimerRefusal(exit, *player), "You need level 11 to open this door");
  // Exactly the player's level, so the level passes and the missing key is what refuses.
  exit.lvlMin = 10;
  exit.item = key;
  EXPECT_EQ(PassageRules::DoorTimerRefusal(exit, *player), "You need a Dungeon key to open this door");
}

TEST_F(PassageRulesTest, UsingAKeyTakesOneFromTheFirstStackAndEmptiesTheSlotAtZero) {
  giveKeys(2);
  ASSERT_EQ(PassageRules::CountOf(*player, *key), 2);
  // The stack goes from 2 to 1 to 0, and a third use finds nothing and returns false.
  EXPECT_TRUE(PassageRules::UseOne(*player, *key));
  EXPECT_EQ(player->inventory[1].amount, 1);
  EXPECT_TRUE(PassageRules::UseOne(*player, *key));
  EXPECT_TRUE(player->inventory[1].empty());
  EXPECT_EQ(player->inventory[1].item.hash, 0) << "an emptied slot is a plain empty slot";
  EXPECT_FALSE(PassageRules::UseOne(*player, *key));
  EXPECT_EQ(PassageRules::CountOf(*player, *key), 0);
}

}  // namespace
