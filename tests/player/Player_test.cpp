/*
 * Tests Player's own rules, mostly on one player: bounty prices and the PvP timer, who may be
 * attacked, zone notices, speed, sprint, stamina, respawn, logout, change hooks and pets.
 * SoloPlayer makes the server active by default, while SoloPlayer(false) does not, so the same
 * method can be checked on both sides. Several tests write fields such as _pvpTimer or call hooks
 * directly, so that one path runs without the setter or replication that would otherwise lead to
 * it.
 */
#include "player/Player.hpp"

#include <gtest/gtest.h>

#include <tuple>

#include <limits>

#include "PlayerFixture.hpp"
#include "data/EquipmentItem.hpp"
#include "data/PetItem.hpp"
#include "engine/Scene.hpp"
#include "world/Respawner.hpp"
#include "world/FollowEntity.hpp"
#include "data/ScriptableItem.hpp"
#include "player/PlayerRegistry.hpp"
#include "world/WorldRegistry.hpp"

namespace tessera {
namespace {

using testing::Creature;
using testing::FakeMusic;
using testing::FakePopup;
using testing::SoloPlayer;

// The price is level * 150 * 3^pk, with a negative pk treated as 0, and the difference is that
// price less the one for pk - 1. At level 10, pk 2 costs 10 * 150 * 9 = 13500, which is 9000 more
// than the 4500 for pk 1. At pk 0 or below there is no lower step, so the difference is the whole
// price.
TEST(PlayerPvp, PricesFollowThePowersOfThreeIn64BitsAndSaturate) {
  SoloPlayer solo;
  Player& p = solo.player();
  p.setLevel(10);
  struct Case {
    std::int32_t level;
    std::int32_t pk;
    std::int64_t price;
    std::int64_t diff;
  };
  const std::int64_t max = std::numeric_limits<std::int64_t>::max();
  // The last two rows test the 64-bit limit. 9000 * 3^32 is too large and becomes max, while 9000
  // * 3^31 still fits, so the difference is max less that price. At pk 60 both prices are capped
  // and the difference is 0.
  const Case cases[] = {
      {10, -3, 1500, 1500},
      {10, 0, 1500, 1500},
      {10, 1, 4500, 3000},
      {10, 2, 13500, 9000},
      // Past 32 bits: 60 * 150 * 3^20 would wrap to a negative price in int32.
      {60, 20, 9000LL * 3486784401LL, 9000LL * 3486784401LL - 9000LL * 1162261467LL},
      {60, 60, max, 0},
      {60, 32, max, max - 9000LL * 617673396283947LL},
  };
  for (const Case& c : cases) {
    p.setLevel(c.level);
    EXPECT_EQ(p.PricePVP(c.pk), c.price) << c.level << " " << c.pk;
    EXPECT_EQ(p.PricePVPDiff(c.pk), c.diff) << c.level << " " << c.pk;
    EXPECT_GE(p.PricePVPDiff(c.pk), 0);
  }
}

TEST(PlayerPvp, ATimerReachingZeroPaysTheBountyAndClearsTheLevelOnEveryPath) {
  struct Case {
    const char* path;
    double timer;
    double frame;
  };
  // A frame of 0.0 marks the row that goes through the setter. The others write _pvpTimer directly
  // and let UpdatePvpTimer reach zero; 0.01 less 0.05 would be negative, yet the timer must end at
  // exactly 0.
  const Case cases[] = {{"setter", 0.0, 0.0}, {"exactly one frame left", 0.05, 0.05}, {"less than a frame", 0.01, 0.05}};
  for (const Case& c : cases) {
    SoloPlayer solo;
    Player& p = solo.player();
    p.setLevel(10);
    p.pvpLvl.set(2);
    p.SetZoneFlags(eZoneType::Pvp);
    if (c.frame == 0.0) {
      p.setPvpTimer(0.0);
    } else {
      p._pvpTimer = c.timer;
      p.UpdatePvpTimer(c.frame);
    }
    // At level 10 with pvpLvl 2 the payout equals the price for pk 1, 10 * 150 * 3 = 4500, and not
    // the 13500 for pk 2.
    EXPECT_EQ(p.gold(), 4500) << c.path;
    EXPECT_EQ(p.pvpLvl.get(), 0) << c.path;
    EXPECT_EQ(p.pvpTimer(), 0.0) << c.path;
  }
}

TEST(PlayerPvp, TheTimerCountsDownOnlyInPlainPvpZonesAndPaysOnlyOnTheServer) {
  SoloPlayer solo;
  Player& p = solo.player();
  p._pvpTimer = 10.0;
  // Zone flags combine as bits, so the countdown cannot depend on the Pvp bit alone: FriendlyPvp
  // beside it stops the timer.
  p.SetZoneFlags(eZoneType::Pvp | eZoneType::FriendlyPvp);
  p.UpdatePvpTimer(1.0);
  EXPECT_EQ(p.pvpTimer(), 10.0) << "friendly PvP keeps the timer";
  p.SetZoneFlags(eZoneType::Village);
  p.UpdatePvpTimer(1.0);
  EXPECT_EQ(p.pvpTimer(), 10.0);
  p.SetZoneFlags(eZoneType::Pvp);
  p.UpdatePvpTimer(1.5);
  EXPECT_EQ(p.pvpTimer(), 8.5);

  SoloPlayer client(false);
  Player& c = client.player();
  c.pvpLvl.set(3);
  c.setPvpTimer(0.0);
  EXPECT_EQ(c.gold(), 0) << "a client only stores the value";
  EXPECT_EQ(c.pvpLvl.get(), 3);
}

TEST(PlayerPvp, AddingPkTimeIsCappedAtAnHour) {
  SoloPlayer solo;
  Player& p = solo.player();
  // The time added depends on the argument: 1 gives 300 and 2 gives 1800, as 10 becomes 1810. From
  // 3000 an argument of 3 would go past 3600 and is held there.
  p.AddPvpTimerPK(1);
  EXPECT_EQ(p.pvpTimer(), 300.0);
  p._pvpTimer = 3000.0;
  p.AddPvpTimerPK(3);
  EXPECT_EQ(p.pvpTimer(), 3600.0);
  p._pvpTimer = 10.0;
  p.AddPvpTimerPK(2);
  EXPECT_EQ(p.pvpTimer(), 1810.0);
  p.ResetPvpTimer();
  EXPECT_EQ(p.pvpTimer(), 60.0);
}

TEST(PlayerPvp, AttackPermissionHonoursZonesPartiesAndKinds) {
  SoloPlayer solo;
  Player& me = solo.player();
  Player& other = solo.AddPlayer({1, 0});
  other.id.set(7);
  me.id.set(3);
  Creature& monster = solo.AddCreature(true);
  Creature& npc = solo.AddCreature(false);

  EXPECT_FALSE(me.CanAttack(me));
  EXPECT_FALSE(me.CanAttack(other)) << "outside PvP zones nobody attacks players";
  // The flags are set on the other player alone, so it is the target's zone that opens the attack.
  other.SetZoneFlags(eZoneType::FriendlyPvp);
  EXPECT_TRUE(me.CanAttack(other));
  other.SetZoneFlags(eZoneType::Pvp | eZoneType::FriendlyPvp);
  EXPECT_TRUE(me.CanAttack(other));

  Party party;
  party.partyId = 5;
  party.members = std::vector<std::uint32_t>{3, 7};
  me.party.set(party);
  other.party.set(party);
  EXPECT_FALSE(me.CanAttack(other)) << "party members are protected even in PvP";
  // The partyId is still 5, but the attacker's member list now lacks 7 while the other's party
  // lists both. The attack is allowed, so protection rests on the attacker's own list and not on
  // the id.
  Party elsewhere = party;
  elsewhere.members = std::vector<std::uint32_t>{3};
  me.party.set(elsewhere);
  EXPECT_TRUE(me.CanAttack(other));

  EXPECT_TRUE(me.CanAttack(monster));
  EXPECT_FALSE(me.CanAttack(npc)) << "only monsters and players";
  monster.setHealth(0);
  EXPECT_FALSE(me.CanAttack(monster));
}

TEST(PlayerZones, TheLocalPlayerSeesOneNoticePerZoneChangeAndTheMusicFollows) {
  SoloPlayer solo(false);
  Player& p = solo.player();
  FakePopup popup;
  FakeMusic music;
  PlayerRegistry& reg = PlayerRegistry::of(solo.game());
  reg.uiSoftPopup = &popup;
  reg.musicManager = &music;
  // This entry is what makes p the local player. The stranger added later has no such entry, so
  // its zone is stored without a notice.
  WorldRegistry::of(solo.game()).localPlayer = Ref<Entity>(&p);
  struct Case {
    eZoneType zone;
    const char* notice;
  };
  // With combined flags Jail wins over Boss, and Boss over Dungeon. Either PvP flag silences the
  // notice, even beside Jail or Boss.
  const Case cases[] = {{eZoneType::Jail | eZoneType::Boss, "Jail Area"},
                        {eZoneType::Boss | eZoneType::Dungeon, "Boss Area"},
                        {eZoneType::Dungeon, "Dungeon Area"},
                        {eZoneType::Pvp | eZoneType::Jail, nullptr},
                        {eZoneType::FriendlyPvp | eZoneType::Boss, nullptr},
                        {eZoneType::Village, nullptr}};
  for (const Case& c : cases) {
    popup.shown.clear();
    p.OnFlagAreaChanged(static_cast<std::int32_t>(c.zone));
    EXPECT_EQ(p._flagArea, c.zone);
    if (c.notice == nullptr) {
      EXPECT_TRUE(popup.shown.empty());
    } else {
      ASSERT_EQ(popup.shown.size(), 1u);
      EXPECT_EQ(popup.shown[0].first, c.notice);
      EXPECT_EQ(popup.shown[0].second, (Color{214 / 255.0f, 68 / 255.0f, 43 / 255.0f, 1.0f}));
    }
  }
  // The music manager hears of all six zones, including the three that show no notice.
  EXPECT_EQ(music.zones.size(), std::size(cases));

  Player& stranger = solo.AddPlayer();
  popup.shown.clear();
  stranger.OnFlagAreaChanged(static_cast<std::int32_t>(eZoneType::Jail));
  EXPECT_TRUE(stranger.inJailArea());
  EXPECT_TRUE(popup.shown.empty()) << "only the local player is told";
}

TEST(PlayerState, SpeedSumsTheEquippedBonusesAndTheLevel) {
  SoloPlayer solo;
  Player& p = solo.player();
  for (auto [name, speed] : {std::pair{"SpeedTestBoots", 0.1f}, std::pair{"SpeedTestRing", 0.05f}}) {
    auto item = std::make_unique<EquipmentItem>();
    item->setCachedName(name);
    item->speed = speed;
    ScriptableItem::catalogue().Add(std::move(item));
    p.equipment.Add(ItemSlot(Item(*ScriptableItem::Find(name)), 1));
  }
  p.equipment.Add(ItemSlot(Item(*ScriptableItem::Find("SpeedTestBoots")), 0));  // an empty slot gives nothing
  Item unknown;
  unknown.hash = 12345;
  p.equipment.Add(ItemSlot(unknown, 1));  // nor does an item the catalogue lacks
  p.setLevel(50);
  // Boots and ring add 0.1 + 0.05, which leaves 2.80 for the base and level 50. Had the
  // zero-amount boots counted, the sum would be 3.05.
  EXPECT_NEAR(p.GetPlayerSpeed(), 2.95f, 1e-5f);
}

TEST(PlayerState, SprintSpendsTwentyAndEndsWhenShortThenRegains) {
  SoloPlayer solo;
  Player& p = solo.player();
  p.setLevel(1);
  p.inSprint.set(true);
  p.sprint.set(45);
  // A speed of 9 differs from the computed one, so the check after the sprint shows that ending it
  // resets the speed.
  p.setSpeed(9.0f);
  p.SprintEnergy();
  EXPECT_EQ(p.sprint.get(), 25);
  p.SprintEnergy();
  EXPECT_EQ(p.sprint.get(), 5);
  EXPECT_TRUE(p.inSprint.get());
  // The remaining 5 is less than the 20 a step costs, so this call ends the sprint instead of
  // going below zero.
  p.SprintEnergy();
  EXPECT_FALSE(p.inSprint.get());
  EXPECT_FLOAT_EQ(p.speed(), p.GetPlayerSpeed());
  // Outside a sprint the same method regains energy, and two calls from 99 stop at 100.
  p.sprint.set(99);
  p.SprintEnergy();
  p.SprintEnergy();
  EXPECT_EQ(p.sprint.get(), 100);
}

TEST(PlayerState, StaminaRecoversInVillagesOnlyOnTheServer) {
  SoloPlayer solo;
  Player& p = solo.player();
  // One below the maximum, so the second recovery would overshoot without the cap.
  p.setStamina(499);
  p.RecoverStamina();
  EXPECT_EQ(p.stamina(), 499) << "not in a village";
  p.SetZoneFlags(eZoneType::Village);
  p.RecoverStamina();
  p.RecoverStamina();
  EXPECT_EQ(p.stamina(), 500);
  EXPECT_FLOAT_EQ(p.GetStaminaPct(), 1.0f);

  SoloPlayer client(false);
  client.player().RecoverStamina();
  EXPECT_TRUE(client.game().log().contains(
      "[Server] function 'System.Void Player::RecoverStamina()' called when server was not active"));
}

TEST(PlayerState, RespawnTakesTheNearestStartThenTheLastMatchingLevelRange) {
  SoloPlayer solo;
  Player& p = solo.player();
  p.transform().setPosition(Vector3(10, 10, 0));
  PlayerRegistry& reg = PlayerRegistry::of(solo.game());
  // From (10, 10) the squared distances are 200, 5 and 800, so (12, 9) is nearest. These positions
  // decide while no Respawner has been created.
  reg.startPositions = {{0, 0}, {12, 9}, {30, 30}};
  EXPECT_EQ(p.RespawnPosition(), (Vector2{12, 9}));
  // Level 18 fits both 1 to 20 and 15 upward, and the later one wins. Level 60 fits the second
  // alone, and level 5 the first alone.
  for (auto [at, low, high] : {std::tuple{Vector2{1, 1}, 1, 20}, {Vector2{2, 2}, 15, -1}, {Vector2{3, 3}, 40, 50}}) {
    GameObject& o = solo.game().scene().CreateObject("Respawner");
    o.transform().setPosition(Vector3(at.x, at.y, 0));
    auto& r = o.AddComponent<Respawner>();
    r.levelMin = low;
    r.levelMax = high;
  }
  p.setLevel(18);
  EXPECT_EQ(p.RespawnPosition(), (Vector2{2, 2})) << "the last range that holds the level";
  p.setLevel(60);
  EXPECT_EQ(p.RespawnPosition(), (Vector2{2, 2})) << "-1 has no upper bound";
  p.setLevel(5);
  EXPECT_EQ(p.RespawnPosition(), (Vector2{1, 1}));
}

TEST(PlayerState, LogoutWaitsForTheLaterOfPvpAndCombat) {
  SoloPlayer solo;
  Player& p = solo.player();
  PlayerRegistry::of(solo.game()).combatLogoutDelay = 10.0;
  solo.game().Frame(5.0);
  const double now = solo.game().clock().unscaledTime();
  // Four seconds of the ten-second combat delay have passed, so 6 remain.
  p.setLastCombatTime(now - 4.0);
  EXPECT_NEAR(p.remainingLogoutTime(), 6.0, 1e-9);
  // The field holds the time at which the PvP wait ends, here 20 seconds ahead. That outlasts the
  // 6 seconds of combat delay, and the longer wait is returned.
  solo.owner().lastPvpHitAttack.set(now + 20.0);
  EXPECT_NEAR(p.remainingLogoutTime(), 20.0, 1e-9);
  EXPECT_TRUE(p.InPvpTimer());
  // Both waits are over, and the result stops at 0 instead of turning negative.
  p.setLastCombatTime(now - 100.0);
  solo.owner().lastPvpHitAttack.set(0.0);
  EXPECT_EQ(p.remainingLogoutTime(), 0.0);
}

TEST(PlayerState, ServerPredicates) {
  SoloPlayer solo;
  Player& p = solo.player();
  EXPECT_TRUE(p.EventTargetDisappeared());
  p.currentClass.set(1);
  EXPECT_FALSE(p.EventTargetInRange()) << "a Hunter never closes in";
  EXPECT_FALSE(p.EventTargetTooFarToAttack());

  EXPECT_FALSE(p.EventRevive());
  p.HandleCmdRevive();
  EXPECT_TRUE(p.EventRevive());
  EXPECT_FALSE(p.EventRevive()) << "the request is used up";

  // One request outlasts two refusals, first for being alive and then for coming before
  // timerRespawn. The first success uses it up, so the call after that returns false.
  p.HandleCmdRespawn();
  EXPECT_FALSE(p.EventRespawn()) << "alive: the request waits";
  p.setHealth(0);
  EXPECT_TRUE(p.EventDied());
  solo.owner().timerRespawn.set(100.0);
  EXPECT_FALSE(p.EventRespawn()) << "too early";
  solo.owner().timerRespawn.set(0.0);
  EXPECT_TRUE(p.EventRespawn());
  EXPECT_FALSE(p.EventRespawn());

  // In the TRADING state a trade counts as done once tradeRequestFrom is empty; setting it to 9
  // keeps the trade open.
  p.setState("TRADING");
  EXPECT_TRUE(p.EventTradeDone());
  p.tradeRequestFrom.set(9);
  EXPECT_FALSE(p.EventTradeDone());
}

TEST(PlayerState, HooksRedrawWhatChangedOnceTheCharacterIsSetUp) {
  SoloPlayer solo(false);
  Player& p = solo.player();
  testing::FakePresentation look;
  p.presentation = &look;
  p.OnColorChanged();
  EXPECT_EQ(look.colors, 0) << "not set up on this client yet";
  p.playerLoadedClientSide = true;
  p.OnColorChanged();
  EXPECT_EQ(look.colors, 1);
  p.OnCurrentClassChanged();
  EXPECT_EQ(look.weapon, 1);
  EXPECT_EQ(look.outfits, 1);
  p.OnPvpChanged();
  // The counter adds up over the hook calls so far, so a change in what an earlier hook redraws
  // also moves this number.
  EXPECT_EQ(look.hat, 2);
}

TEST(PlayerState, TheEquippedPetFollowsAndIsReplacedOrDismissed) {
  SoloPlayer solo(false);
  Player& p = solo.player();
  p.transform().setPosition(Vector3(2, 3, 0));
  // Both pets share one template, so it is the item, whose name the spawned object takes, that
  // tells cat from dog.
  solo.game().scene().templates().Register(
      {"TestMiniPet", "", [](GameObject& o) { o.AddComponent<FollowEntity>(); }});
  for (const char* name : {"PetTestCat", "PetTestDog"}) {
    auto pet = std::make_unique<PetItem>();
    pet->setCachedName(name);
    pet->miniPet = "TestMiniPet";
    ScriptableItem::catalogue().Add(std::move(pet));
  }
  p.RefreshPet();
  EXPECT_FALSE(p.currentMiniPet);
  p.equipment.Add(ItemSlot(Item(*ScriptableItem::Find("PetTestCat")), 1));
  p.RefreshPet();
  // Destruction is deferred. No frame runs between RefreshPet and the later checks, so this raw
  // pointer can still be asked for destroyRequested().
  GameObject* cat = p.currentMiniPet.get();
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(cat->name(), "PetTestCat");
  EXPECT_EQ(cat->transform().position(), (Vector3{2, 3, 0}));
  EXPECT_EQ(cat->GetComponent<FollowEntity>()->entity.get(), &p);
  p.RefreshPet();
  EXPECT_EQ(p.currentMiniPet.get(), cat) << "the same pet stays";

  p.equipment.Set(0, ItemSlot(Item(*ScriptableItem::Find("PetTestDog")), 1));
  p.RefreshPet();
  ASSERT_NE(p.currentMiniPet.get(), nullptr);
  EXPECT_EQ(p.currentMiniPet->name(), "PetTestDog");
  EXPECT_TRUE(cat->destroyRequested());

  p.equipment.Set(0, ItemSlot(Item(*ScriptableItem::Find("PetTestDog")), 0));
  // Taken before RefreshPet, which clears the player's reference when the pet slot has amount 0.
  GameObject* dog = p.currentMiniPet.get();
  p.RefreshPet();
  EXPECT_FALSE(p.currentMiniPet);
  EXPECT_TRUE(dog->destroyRequested());
}

}  // namespace
}  // namespace tessera
