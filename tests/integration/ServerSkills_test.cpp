// Every class casting its skills on a GameServer in this process, played by headless clients over
// loopback TCP: what each kind of skill does, buffs, experience, death and coming back.
#include <gtest/gtest.h>

#include "data/WeaponItem.hpp"

#include <set>

#include "HeadlessClient.hpp"
#include "data/ExperienceRules.hpp"
#include "data/ScriptableItem.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/StableHash.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/Player.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "server/GameServer.hpp"
#include "server/MapPoint.hpp"
#include "server/ServerMonster.hpp"
#include "server/ServerPlayer.hpp"
#include "server/ServerWorld.hpp"
#include "server/TempDir.hpp"
#include "server/WorldMap.hpp"
#include "data/AOEDamageSkill.hpp"
#include "data/TargetProjectileSkill.hpp"
#include "engine/Animator.hpp"
#include "server/SkillEffects.hpp"
#include "world/BuffSkillEffect.hpp"
#include "world/MovementManager.hpp"
#include "world/ProjectileSkillEffect.hpp"
#include "world/SpawnedArea.hpp"
#include "world/ZoneType.hpp"

using namespace tessera;
using tessera::test::Eventually;
using tessera::test::HeadlessClient;

namespace {

// The numbers CmdSetClass sends; learnExtraSpell also uses them as indices into spellExtra.
constexpr int kWarrior = 0, kHunter = 1, kMage = 2, kPriest = 3;

class ServerSkills : public ::testing::Test {
 protected:
  ServerSkills() {
    ServerSettings s = ServerSettings::Defaults();
    s.httpPort = 0;
    s.tcpPort = 0;
    s.enetPort = 0;
    s.databasePath = dir.file("data/server.db");
    s.sharedSecretsFile = dir.file("config/shared-secrets.json");
    server = std::make_unique<GameServer>(s);
    server->start();
    // bring() takes its monsters by index from this list, so a test must give each monster it
    // places an index of its own.
    for (auto& [id, identity] : NetworkServer::Of(server->game()).spawned().all()) {
      if (auto* m = identity->gameObject().GetComponent<ServerMonster>()) monsters.push_back(m);
    }
  }
  ~ServerSkills() override { client.reset(); }

  // One step of 0.05 s, twenty to the simulated second. The server goes first, then the client.
  void frame() {
    server->tick(0.05);
    if (client) client->tick(0.05);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Runs frames until `done` holds and returns false if it does not in time, so callers wrap it in
  // an assertion. `done` may also gather what it sees on the way, as the volley test does with its
  // arrows.
  bool until(const std::function<bool()>& done, double seconds = 20.0) {
    return Eventually(done, [this] { frame(); }, seconds);
  }
  std::string logs() {
    std::string out;
    for (const auto& line : server->game().log().captured()) out += "server: " + line.text + "\n";
    return out;
  }
  template <class F>
  void as(F fn) {
    // Acts as the client's player: a Cmd call made here travels over the connection and takes
    // effect on the server some frames later, so tests follow it with until() or frames().
    Game::Scope scope(client->game());
    fn(*client->player());
  }
  template <class F>
  void onServer(F fn) {
    // Changes the server directly, without a command, so the result can be read as soon as this
    // returns.
    Game::Scope scope(server->game());
    fn();
  }

  // A new character of class `cls`, signed in with a client, standing at its start point.
  ServerPlayer& play(int cls, const std::string& account) {
    client = std::make_unique<HeadlessClient>(HeadlessClient::Options{.account = account});
    EXPECT_TRUE(client->connect(server->tcpPort()));
    EXPECT_TRUE(until([&] { return client->inWorld(); })) << logs();
    NetworkIdentity* id = NetworkServer::Of(server->game()).spawned().Find(client->player()->netIdentity()->netId());
    player = id->gameObject().GetComponent<ServerPlayer>();
    // The player's blows never fail by chance, so a test need not repeat a cast.
    player->missMin = 0;
    // Comes after `player` is set, since both clearing() and moveTo() work on it.
    moveTo(clearing());
    // A new character is a Warrior already, so only the other classes send the command. Waiting
    // for the client's copy of the class means the change has gone to the server and come back.
    if (cls != 0) {
      as([&](Player& p) { p.CmdSetClass(static_cast<std::uint8_t>(cls)); });
      EXPECT_TRUE(until([&] { return client->player()->currentClass.get() == cls; })) << logs();
    }
    return *player;
  }
  Cell here() { return ServerWorld::cellOf(*player); }
  void moveTo(Cell at) {
    onServer([&] {
      server->serverWorld().place(*player, at);
      player->movementManager->Warp(at.center());
    });
    frames(20);  // the observers follow within the rebuild interval
  }
  // An open patch near the start point, wide enough for the fights below, with no one on it.
  Cell clearing() {
    Cell start = ServerWorld::cellOf(*player);
    // Looks in growing squares, so a patch close to the start is found before one further off: r =
    // 0 tries the start cell alone, r = 1 the nine cells around and including it, and so on up to
    // r = 29.
    for (int r = 0; r < 30; ++r) {
      for (int dx = -r; dx <= r; ++dx) {
        for (int dy = -r; dy <= r; ++dy) {
          Cell c{start.x + dx, start.y + dy};
          if (open(c)) return c;
        }
      }
    }
    ADD_FAILURE() << "no open patch";
    return start;
  }
  // Requires a block of 12 by 5 cells, from x - 5 to x + 6 and y - 2 to y + 2, in which each cell
  // is walkable, free of creatures and outside any Pvp zone. A fight that needs more room needs a
  // wider block here.
  bool open(Cell c) {
    for (int x = c.x - 5; x <= c.x + 6; ++x) {
      for (int y = c.y - 2; y <= c.y + 2; ++y) {
        Cell k{x, y};
        if (!server->world().isWalkable(k) || (server->serverWorld().blockedByCreature(k, nullptr))) return false;
        if (server->world().zoneFlags(k) & static_cast<std::uint32_t>(eZoneType::Pvp)) return false;
      }
    }
    return true;
  }
  // A monster brought to `at`, at full health, hitting back only when hit.
  ServerMonster& bring(std::size_t index, Cell at) {
    // at() throws if the world has fewer monsters than the index asks for.
    ServerMonster& m = *monsters.at(index);
    EXPECT_TRUE(server->world().isWalkable(at)) << at.x << "," << at.y;
    onServer([&] {
      server->serverWorld().place(m, at);
      m.movementManager->Warp(at.center());
      m.aggroDistance = 0;
      m.missMin = 100;  // they answer, but never land: the checks are the caster's
      // Full health makes hurt() false at the start, so a later true can be put down to the test's
      // own attack.
      m.setHealth(m.healthMax());
    });
    return m;
  }
  // Gives the client's copy of a server entity, matched by net id, or null while the client has
  // not spawned it or has dropped it again.
  Entity* seenByClient(const Entity& e) {
    NetworkIdentity* id = client->client().spawned().Find(e.netIdentity()->netId());
    return id != nullptr ? id->gameObject().GetComponent<Entity>() : nullptr;
  }
  void target(const Entity& e) {
    // The command takes the client's copy of the entity, so that copy must exist before it can be
    // sent.
    ASSERT_TRUE(until([&] { return seenByClient(e) != nullptr; })) << logs();
    Entity* seen = seenByClient(e);
    as([&](Player& p) { p.CmdSetTarget(seen); });
    // Skills are cast on the server, so the server's own target has to be set before a test goes
    // on to use one.
    ASSERT_TRUE(until([&] { return player->target() == &e; })) << logs();
  }
  // The tests that cast spell 2 call this first.
  void learnExtraSpell(int cls) { onServer([&] { player->syncToOwner()->spellExtra.Set(static_cast<std::size_t>(cls), 1); }); }
  static bool hurt(const Entity& e) { return e.health() < e.healthMax(); }
  // Reads the client's copy of the buffs, so it turns true or false only once the server's change
  // has arrived. Buffs are matched by the stable hash of their name.
  bool clientHasBuff(const char* name) {
    const Player* p = client->player();
    for (const Buff& b : p->buffs) {
      if (b.hash == GetStableHashCode(name)) return true;
    }
    return false;
  }
  // Adds up the amounts over the whole inventory, since arrows may lie in more than one slot.
  std::int32_t arrows() {
    std::int32_t n = 0;
    for (const ItemSlot& s : player->inventory) n += s.item.hash == GetStableHashCode("Arrow") ? s.amount : 0;
    return n;
  }

  // Members are destroyed in reverse order, so the directory with the database outlives the
  // server.
  TempDir dir;
  std::unique_ptr<GameServer> server;
  std::vector<ServerMonster*> monsters;
  std::unique_ptr<HeadlessClient> client;
  // Points into the server's game and is not owned here; null until play() has signed a character
  // in.
  ServerPlayer* player = nullptr;
};

TEST_F(ServerSkills, AWarriorsAreaSkillHitsEveryoneAroundIt) {
  play(kWarrior, "warrior");
  Cell c = here();
  ServerMonster& east = bring(0, {c.x + 1, c.y});
  ServerMonster& west = bring(1, {c.x - 1, c.y});
  ServerMonster& north = bring(2, {c.x, c.y + 1});
  ServerMonster& far = bring(3, {c.x + 4, c.y});
  // Only one of the monsters is targeted; the harm to the others must come from the skill's area.
  target(east);
  as([](Player& p) { p.CmdUseSkill(1); });
  ASSERT_TRUE(until([&] { return hurt(east) && hurt(west) && hurt(north); })) << logs();
  EXPECT_FALSE(hurt(far)) << "four tiles away is out of the whirl";
  EXPECT_GT(player->skills[1].cooldownEnd, 0.0);
}

TEST_F(ServerSkills, AHuntersVolleyOfThreeFliesAtThreeOfTheMonstersInRangeAndSpendsOneArrow) {
  play(kHunter, "hunter");
  Cell c = here();
  ServerMonster& a = bring(0, {c.x + 4, c.y});
  // Four candidates for three arrows, four or five columns away, so that one must be left over.
  std::vector<ServerMonster*> around = {&a, &bring(1, {c.x + 4, c.y + 1}), &bring(2, {c.x + 5, c.y}),
                                        &bring(3, {c.x + 5, c.y - 1})};
  for (ServerMonster* m : around) m->armorValue = 0;  // what an arrow brings is what it takes
  auto hurtOnes = [&] {
    std::vector<ServerMonster*> out;
    for (ServerMonster* m : around) {
      if (hurt(*m)) out.push_back(m);
    }
    return out;
  };
  const std::int32_t before = arrows();
  ASSERT_GT(before, 0) << "a new character is given arrows";
  target(a);
  const auto* volley = dynamic_cast<const TargetProjectileSkill*>(ScriptableSkill::Find(std::string_view("Hunter")));
  ASSERT_NE(volley, nullptr);
  ASSERT_EQ(volley->nbTarget, 3);
  std::int32_t perArrow = 0;
  // Computed by the server's own damage function before the shot, so the check follows the
  // player's stats instead of a fixed number.
  onServer([&] { perArrow = SkillEffects::Damage(*player, volley->damage); });
  // Both sets are filled on every frame of the wait, because an arrow exists only while it flies.
  // Net ids count different arrows; the sizes collapse to a single entry if the arrows agree on
  // it.
  std::set<std::uint32_t> flying;
  std::set<std::int32_t> volleySizes;
  as([](Player& p) { p.CmdUseSkill(4); });
  ASSERT_TRUE(until([&] {
    for (auto& [id, identity] : client->client().spawned().all()) {
      if (identity->gameObject().GetComponent<ProjectileSkillEffect>() != nullptr) flying.insert(id);
    }
    for (auto& [id, identity] : NetworkServer::Of(server->game()).spawned().all()) {
      if (auto* arrow = identity->gameObject().GetComponent<ProjectileSkillEffect>()) volleySizes.insert(arrow->totalTarget);
    }
    return hurtOnes().size() >= 3;
  })) << logs();
  // One more second, so that a fourth hit, if there were one, would show before the count.
  frames(20);
  EXPECT_EQ(hurtOnes().size(), 3u) << "three arrows for four monsters in range";
  EXPECT_EQ(flying.size(), 3u) << "the client saw each arrow of the volley";
  EXPECT_EQ(volleySizes, std::set<std::int32_t>{3}) << "every arrow knows it is one of three";
  EXPECT_EQ(arrows(), before - 1);
  // Each arrow hits with the skill's whole factor (doubled on a critical): the volley is not one
  // blow shared among its targets.
  for (ServerMonster* m : hurtOnes()) {
    // If one arrow brings 12, a loss of 12 or 24 passes, while 4, a third of the blow, does not.
    const std::int32_t lost = m->healthMax() - m->health();
    EXPECT_TRUE(lost == perArrow || lost == 2 * perArrow) << m->gameObject().name() << " lost " << lost << " of " << perArrow;
  }
}

// A direction-only shot (the shipped classes have none now, the kind stays) flies in the
// target's direction to its full range and strikes the first enemy on the way, not the target
// behind it.
TEST_F(ServerSkills, ADirectionOnlyShotHitsTheFirstEnemyInItsWay) {
  play(kHunter, "piercer");
  Cell c = here();
  // The target stands five cells off with the other monster at two cells in the same row, so a
  // shot at the first must pass the second.
  ServerMonster& aimed = bring(0, {c.x + 5, c.y});
  ServerMonster& inTheWay = bring(1, {c.x + 2, c.y});
  target(aimed);
  // A copy, so that the changes below do not touch the shared skill that Find returns.
  TargetProjectileSkill piercing = *dynamic_cast<const TargetProjectileSkill*>(ScriptableSkill::Find(std::string_view("Hunter1")));
  piercing.directionOnly = true;
  piercing.range = 8;
  const std::int32_t before = arrows();
  // Applied directly on the server: CmdUseSkill would cast the skill the player has, not this
  // altered copy.
  onServer([&] { ASSERT_TRUE(SkillEffects::Apply(*player, piercing, std::nullopt)); });
  ASSERT_TRUE(until([&] { return hurt(inTheWay); })) << logs();
  frames(40);  // the shot would be past the target by now
  EXPECT_FALSE(hurt(aimed)) << "the shot ended in the first enemy";
  EXPECT_EQ(arrows(), before - 1);
}

// A monster whose area skill may go off from afar casts it while it closes in on its target; one
// that must come near waits until it is in reach.
TEST_F(ServerSkills, AMonsterCastsItsAreaSkillFromAfarOnlyWhenTheSkillSaysSo) {
  play(kWarrior, "bait");
  Cell c = here();
  // Brings the first monster of that name to five cells east of the player, or returns null if the
  // world has none.
  auto named = [&](const std::string& name) -> ServerMonster* {
    for (std::size_t i = 0; i < monsters.size(); ++i) {
      if (monsters[i]->gameObject().name() == name) return &bring(i, {c.x + 5, c.y});
    }
    return nullptr;
  };
  ServerMonster* boar = named("Boar");
  ASSERT_NE(boar, nullptr) << "the fields have boars";
  const ScriptableSkill* stomp = ScriptableSkill::Find(boar->skill().hash);
  ASSERT_NE(dynamic_cast<const AOEDamageSkill*>(stomp), nullptr) << "a boar stomps";
  ASSERT_TRUE(dynamic_cast<const AOEDamageSkill*>(stomp)->launchIfTargetTooFar);
  // The stomps are counted on the client's copy, so it must exist before the boar is set on the
  // player.
  ASSERT_TRUE(until([&] { return seenByClient(*boar) != nullptr; })) << logs();
  // Counts how often the cast animation was triggered on the client; zero while the client has no
  // copy or no animator for the boar.
  auto stomps = [&] {
    Entity* seen = seenByClient(*boar);
    Animator* a = seen != nullptr ? seen->gameObject().GetComponentInChildren<Animator>(true) : nullptr;
    return a != nullptr ? a->TriggerCount(stomp->animationName) : 0;
  };
  onServer([&] {
    boar->followDistance = 64.0f;  // brought far from its spawn, it would walk home at once
    boar->OnAggro(player);
  });
  ASSERT_TRUE(until([&] { return stomps() > 0; }, 5.0)) << logs();
  // Measured on the frame in which the first stomp was seen, so the distance is still that of the
  // approach.
  EXPECT_GT(ServerWorld::cellOf(*boar).distance(here()), stomp->range) << "it stomped before it was in reach";

  onServer([&] { boar->setTarget(nullptr); });

  // Given an area skill bound to come near (the Warrior's whirl), the next boar walks up first.
  ServerMonster* walker = nullptr;
  // Skips the boar used above, whose animator has already counted stomps and which may already
  // stand near the player.
  for (std::size_t i = 0; i < monsters.size() && walker == nullptr; ++i) {
    if (monsters[i] != boar && monsters[i]->gameObject().name() == "Boar") walker = &bring(i, {c.x, c.y + 5});
  }
  ASSERT_NE(walker, nullptr);
  const ScriptableSkill* whirl = ScriptableSkill::Find(std::string_view("Warrior2"));
  ASSERT_FALSE(dynamic_cast<const AOEDamageSkill*>(whirl)->launchIfTargetTooFar);
  onServer([&] {
    // Gives the skill to this one monster, so that the two boars differ in the skill's
    // launchIfTargetTooFar.
    walker->setSkill(Skill::From(*whirl));
    walker->followDistance = 64.0f;
    walker->OnAggro(player);
  });
  ASSERT_TRUE(until([&] { return seenByClient(*walker) != nullptr; })) << logs();
  auto whirls = [&] {
    Entity* seen = seenByClient(*walker);
    Animator* a = seen != nullptr ? seen->gameObject().GetComponentInChildren<Animator>(true) : nullptr;
    return a != nullptr ? a->TriggerCount(whirl->animationName) : 0;
  };
  int farCasts = 0;
  ASSERT_TRUE(until([&] {
    // The count is cumulative, so a whirl seen while the boar is still far makes farCasts non-zero
    // in that same frame. The extra cell is slack: with a range of 1, a distance of 3 or more
    // counts as far.
    if (ServerWorld::cellOf(*walker).distance(here()) > whirl->range + 1) farCasts += whirls();
    return whirls() > 0;
  })) << logs();
  EXPECT_EQ(farCasts, 0) << "no whirl before it came near";
  EXPECT_LE(ServerWorld::cellOf(*walker).distance(here()), whirl->range + 1);
}

TEST_F(ServerSkills, AMagesBoltFliesAndItsBlastLandsWhereThePlayerTapped) {
  play(kMage, "mage");
  Cell c = here();
  ServerMonster& bolted = bring(0, {c.x + 3, c.y});
  target(bolted);
  bool seenBolt = false;
  as([](Player& p) { p.CmdUseSkill(6); });
  // The bolt has to be looked for on each frame up to the hit, since it may be gone by the time
  // the monster is hurt.
  ASSERT_TRUE(until([&] {
    for (auto& [id, identity] : client->client().spawned().all()) {
      seenBolt |= identity->gameObject().GetComponent<ProjectileSkillEffect>() != nullptr;
    }
    return hurt(bolted);
  })) << logs();
  EXPECT_TRUE(seenBolt);

  // Placed on the other side of the player, six columns from the bolted monster. The spell is
  // aimed at the cell of `one`, so harm to `two` beside it shows that the blast covers more than
  // the selected cell.
  ServerMonster& one = bring(1, {c.x - 3, c.y});
  ServerMonster& two = bring(2, {c.x - 3, c.y + 1});
  as([&](Player& p) {
    // The position goes first, because the spell lands on the point selected last.
    p.CmdSetPosSelect(Cell{c.x - 3, c.y}.center());
    p.CmdUseSpell(1);
  });
  ASSERT_TRUE(until([&] { return hurt(one) && hurt(two); })) << logs();
}

TEST_F(ServerSkills, AMagesFireAreaBurnsForAWhileThenGoes) {
  play(kMage, "pyro");
  learnExtraSpell(kMage);
  Cell c = here();
  ServerMonster& m = bring(0, {c.x + 3, c.y});
  as([&](Player& p) {
    p.CmdSetPosSelect(Cell{c.x + 3, c.y}.center());
    p.CmdUseSpell(2);
  });
  auto areaOnClient = [&] {
    for (auto& [id, identity] : client->client().spawned().all()) {
      if (identity->gameObject().name() == "FireArea") return true;
    }
    return false;
  };
  ASSERT_TRUE(until(areaOnClient)) << logs();
  ASSERT_TRUE(until([&] { return hurt(m); })) << logs();
  // Health already lost to the first burn; only a further drop below this shows that the area goes
  // on burning.
  std::int32_t afterFirst = m.health();
  ASSERT_TRUE(until([&] { return m.health() < afterFirst; }, 3.0)) << "it burns again a second later";
  EXPECT_TRUE(until([&] { return !areaOnClient(); }, 10.0)) << "the area goes after its time";
}

TEST_F(ServerSkills, APriestsHealRaisesHealthAndItsBuffShowsAndEndsOnTime) {
  play(kPriest, "priest");
  onServer([&] { player->setHealth(30); });
  // Without this wait the check for health above 30 could pass on the old value the client still
  // shows, before any heal.
  ASSERT_TRUE(until([&] { return client->player()->health() == 30; }));
  // Taken before the spell, so that it can show both the rise and the return to the plain maximum.
  const std::int32_t plainMax = client->player()->healthMax();
  as([](Player& p) { p.CmdUseSpell(1); });
  ASSERT_TRUE(until([&] { return client->player()->health() > 30 && clientHasBuff("Blessed"); })) << logs();
  EXPECT_GT(client->player()->healthMax(), plainMax) << "the buff raises the maximum the client shows";
  EXPECT_EQ(client->player()->healthMax(), player->healthMax());
  EXPECT_GT(player->armor(), 1) << "and the armor the server fights with";
  // The limit leaves five seconds beyond the buff's 20 for it to end and for the client to hear of
  // it.
  ASSERT_TRUE(until([&] { return !clientHasBuff("Blessed"); }, 25.0)) << "a 20 s buff ends";
  EXPECT_EQ(client->player()->healthMax(), plainMax);
}

TEST_F(ServerSkills, AWarriorsShieldBlocksForItsTimeOnly) {
  play(kWarrior, "guard");
  learnExtraSpell(kWarrior);
  as([](Player& p) { p.CmdUseSpell(2); });
  ASSERT_TRUE(until([&] { return clientHasBuff("Shield"); })) << logs();
  auto shieldShown = [&] {
    for (auto& [id, identity] : client->client().spawned().all()) {
      if (identity->gameObject().GetComponent<BuffSkillEffect>() != nullptr && identity->gameObject().name() == "ShieldEffect") return true;
    }
    return false;
  };
  EXPECT_TRUE(until(shieldShown, 2.0)) << "the client draws the shield around the warrior";
  ServerMonster& m = bring(0, {here().x + 1, here().y});
  int blocked = 0;
  onServer([&] {
    // Takes back the 100 set by bring(): now that the monster cannot miss, unchanged health means
    // a block.
    m.missMin = 0;
    for (int i = 0; i < 200; ++i) {
      // Refilled before each blow, so that 200 of them do not kill the player and each is measured
      // from the same health.
      player->setHealth(player->healthMax());
      const std::int32_t before = player->health();
      m.DealDamageAt(player, 5, 0.0f, 1);
      blocked += player->health() == before;
    }
  });
  // With an even chance, 200 blows give 100 blocks on average and a standard deviation of about 7,
  // so the limits of 60 and 140 lie more than five deviations out and chance alone will hardly
  // break them.
  EXPECT_GT(blocked, 60) << "about half the blows are blocked";
  EXPECT_LT(blocked, 140);
  ASSERT_TRUE(until([&] { return !clientHasBuff("Shield"); }, 10.0)) << "the shield lasts its timer";
}

TEST_F(ServerSkills, KillsAndBlowsTakenCreditTheirTracksAndDeathCostsAShareOfProgress) {
  play(kWarrior, "trainee");
  ServerMonster& m = bring(0, {here().x + 1, here().y});
  onServer([&] {
    // bring() made the monster miss; here its blow has to land to earn Defense experience.
    m.missMin = 0;
    m.DealDamageAt(player, 30, 0.0f, 1);
  });
  PlayerSyncToOwner& owner = *player->syncToOwner();
  EXPECT_GT(owner.experienceSkillList[static_cast<std::size_t>(ExperienceType::Defense)].experience, 0);
  onServer([&] { player->AddExperience(200); });
  // Exactly 200 in both tracks: the points are credited in full to each, not split, and the blow
  // taken before added nothing to either.
  EXPECT_EQ(owner.experienceSkillList[0].experience, 200);
  EXPECT_EQ(owner.experienceSkillList[static_cast<std::size_t>(ExperienceType::Warrior)].experience, 200);
  onServer([&] { player->setHealth(0); });
  // Setting health to zero does not switch the state at once; frames have to run before the player
  // is DEAD and the loss is taken.
  ASSERT_TRUE(until([&] { return player->state() == "DEAD"; }));
  const Experience normal = owner.experienceSkillList[0];
  EXPECT_EQ(normal.level, 1u) << "never a level";
  // The loss is a tenth of what the level asks for, in whole numbers, not a tenth of what was
  // earned: if the level asked for 500, 50 would go and 150 remain.
  EXPECT_EQ(normal.experience, 200 - ExperienceRules::GetExperienceMax(normal, ExperienceType::Normal) / 10);
}

TEST_F(ServerSkills, ALevelOneDeathFarFromHomeRespawnsInTheVillage) {
  play(kWarrior, "wanderer");
  Cell camp{};
  for (const MapPoint& p : server->world().respawnPoints()) {
    // A point without levelMin counts as 0 and is passed over; if several ask for more than level
    // 1, the last one is used.
    if (p.integer("levelMin", 0) > 1) camp = p.cell;
  }
  ASSERT_TRUE(server->world().zoneFlags(camp) & static_cast<std::uint32_t>(eZoneType::Pvp)) << "the veterans' camp";
  // Moved and killed in one go, with no frames in between in which something at the camp could
  // interfere.
  onServer([&] {
    server->serverWorld().place(*player, camp);
    player->movementManager->Warp(camp.center());
    player->setHealth(0);
  });
  ASSERT_TRUE(until([&] { return player->state() == "DEAD"; }));
  // Respawning has to wait for the server's timer, so the command is sent only once that has run
  // out.
  ASSERT_TRUE(until([&] { return player->timerRespawn() <= NetworkServer::Of(server->game()).time(); }, 30.0));
  as([](Player& p) { p.CmdRespawn(); });
  ASSERT_TRUE(until([&] { return player->state() == "IDLE"; })) << logs();
  EXPECT_TRUE(server->world().zoneFlags(here()) & static_cast<std::uint32_t>(eZoneType::Village)) << here().x << "," << here().y;
}

TEST_F(ServerSkills, ReviveChargesItsPriceAndComesBackOnTheSpot) {
  play(kWarrior, "phoenix");
  Cell spot = here();
  onServer([&] { player->setHealth(0); });
  ASSERT_TRUE(until([&] { return player->state() == "DEAD"; }));
  as([](Player& p) { p.CmdRevive(); });
  // Time for the command to arrive and be turned down; the state must still be the same
  // afterwards.
  frames(10);
  EXPECT_EQ(player->state(), "DEAD") << "no gold, no revive";
  const std::int64_t price = player->RevivePrice();
  // The seven extra coins show that exactly the price is taken, rather than the whole purse.
  onServer([&] { player->setGold(price + 7); });
  as([](Player& p) { p.CmdRevive(); });
  ASSERT_TRUE(until([&] { return client->player()->state() == "IDLE"; })) << logs();
  EXPECT_EQ(player->gold(), 7);
  // Revived at half health; the tolerance of 1 allows for rounding when the maximum is odd.
  EXPECT_NEAR(player->health(), player->healthMax() / 2, 1);
  EXPECT_EQ(here(), spot);
}

TEST_F(ServerSkills, AMonsterKilledFarFromEveryoneRespawnsOnTime) {
  play(kWarrior, "watcher");
  ServerMonster* lonely = nullptr;
  for (ServerMonster* m : monsters) {
    // Any monster more than 40 cells away will do; the last one found is used.
    if (ServerWorld::cellOf(*m).distance(here()) > 40) lonely = m;
  }
  ASSERT_NE(lonely, nullptr);
  onServer([&] { lonely->setHealth(0); });
  frames(2);
  ASSERT_EQ(lonely->state(), "DEAD");
  // Both waits in seconds, the respawn with a fifth on top, times 20 frames and four to spare: 3 s
  // and 10 s would give (3 + 12) * 20 + 4 = 304 frames.
  frames(static_cast<int>((lonely->deathTime + lonely->respawnTime * 1.2f) * 20) + 4);
  EXPECT_NE(lonely->state(), "DEAD");
  EXPECT_EQ(lonely->health(), lonely->healthMax());
}

TEST_F(ServerSkills, StatsCountTheBaseCritOnceAndAWeaponOnlyForItsClass) {
  play(kWarrior, "stats");
  EXPECT_FLOAT_EQ(player->crit(), 0.03f);
  EXPECT_EQ(player->attack(), 15) << "the practice sword is worn in the Warrior's weapon slot";
  onServer([&] {
    // Clears each slot that holds a weapon, whichever class it belongs to, so that no other weapon
    // can lend its attack.
    for (std::size_t i = 0; i < player->equipment.size(); ++i) {
      if (dynamic_cast<const WeaponItem*>(ScriptableItem::Find(player->equipment[i].item.hash)) != nullptr) {
        player->equipment.Set(i, ItemSlot());
      }
    }
  });
  EXPECT_EQ(player->attack(), ServerPlayer::kUnarmedAttack) << "no weapon: fists";
  onServer([&] {
    Item sword(*ScriptableItem::Find(std::string_view("SwordPractice")));
    // Slot 5 has to be the Warrior's weapon slot: the attack is back at 15 only if the sword
    // counts there.
    player->equipment.Set(5, ItemSlot(sword, 1));
  });
  EXPECT_EQ(player->attack(), 15);
  // The sword stays in its slot through the change, so the drop to the unarmed value comes from
  // the class alone.
  as([](Player& p) { p.CmdSetClass(1); });
  ASSERT_TRUE(until([&] { return player->currentClass.get() == 1; }));
  EXPECT_EQ(player->attack(), ServerPlayer::kUnarmedAttack) << "a sword is not a hunter's weapon";
}

}  // namespace
