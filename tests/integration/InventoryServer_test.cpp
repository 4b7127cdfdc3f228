// The inventory, equipment and looks of a character against the real GameServer over TCP:
// what the client asks for is what the server's rules allow, the stats it fights with follow
// what is worn, and each change is in the store the moment it happens and after a restart.
#include <gtest/gtest.h>

#include "HeadlessClient.hpp"
#include "data/ScriptableItem.hpp"
#include "data/ScrollItem.hpp"
#include "data/TargetHealSkill.hpp"
#include "data/WarpItem.hpp"
#include "engine/StableHash.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/EquipmentLayout.hpp"
#include "player/ColorPalettes.hpp"
#include "player/PlayerInventory.hpp"
#include "player/PlayerItemUser.hpp"
#include "player/Player.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "server/GameServer.hpp"
#include "server/SkillEffects.hpp"
#include "server/ServerPlayer.hpp"
#include "server/ServerWorld.hpp"
#include "server/WorldMap.hpp"
#include "server/social/ChatRouter.hpp"
#include "server/store/Store.hpp"
#include "social/SocialRegistry.hpp"
#include "world/ObjectAreaHeal.hpp"
#include "server/TempDir.hpp"

using namespace tessera;
using tessera::test::Eventually;
using tessera::test::HeadlessClient;

namespace {

constexpr int kWarriorWeapon = 7;

class InventoryServer : public ::testing::Test {
 protected:
  InventoryServer() {
    settings = ServerSettings::Defaults();
    settings.httpPort = 0;
    settings.tcpPort = 0;
    settings.enetPort = 0;
    settings.databasePath = dir.file("data/server.db");
    settings.sharedSecretsFile = dir.file("config/shared-secrets.json");
    settings.saveInterval = 3600.0;  // no periodic save during the test: every change commits itself
    start();
  }
  void start() {
    server = std::make_unique<GameServer>(settings);
    server->start();
  }
  void restart() {
    others.clear();
    client.reset();
    server.reset();
    start();
  }
  HeadlessClient& enter() {
    client = std::make_unique<HeadlessClient>(HeadlessClient::Options{.account = "keeper"});
    EXPECT_TRUE(client->connect(server->tcpPort()));
    EXPECT_TRUE(until([&] { return client->inWorld(); }));
    return *client;
  }
  // Another player in the same world.
  HeadlessClient& join(const std::string& account) {
    others.push_back(std::make_unique<HeadlessClient>(HeadlessClient::Options{.account = account}));
    HeadlessClient& other = *others.back();
    EXPECT_TRUE(other.connect(server->tcpPort()));
    EXPECT_TRUE(until([&] { return other.inWorld(); }));
    return other;
  }
  void frame() {
    server->tick(0.05);
    if (client) client->tick(0.05);
    for (auto& other : others) other->tick(0.05);
  }
  bool until(const std::function<bool()>& done) { return Eventually(done, [this] { frame(); }, 20.0); }
  ServerPlayer& serverPlayer() { return serverPlayerOf(*client); }
  ServerPlayer& serverPlayerOf(HeadlessClient& c) {
    NetworkIdentity* id = NetworkServer::Of(server->game()).spawned().Find(c.player()->netIdentity()->netId());
    return *id->gameObject().GetComponent<ServerPlayer>();
  }
  void give(const std::vector<std::pair<const char*, int>>& items) {
    Game::Scope scope(server->game());
    PlayerItemUser user(serverPlayer());
    for (const auto& [name, amount] : items) user.InventoryAdd(Item(*ScriptableItem::Find(std::string_view(name))), amount);
    user.Commit();
  }
  static bool hasBuff(const Entity& e, const char* name) {
    for (const Buff& b : e.buffs)
      if (b.hash == GetStableHashCode(name)) return true;
    return false;
  }
  template <class F>
  void as(F fn) {
    Game::Scope scope(client->game());
    fn(*client->player());
  }
  int indexOf(const char* name) {
    const auto& slots = client->player()->inventory;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (slots[i].amount > 0 && slots[i].item.hash == GetStableHashCode(name)) return static_cast<int>(i);
    }
    return -1;
  }
  std::int64_t held(const char* name) {
    std::int64_t n = 0;
    for (const ItemSlot& s : client->player()->inventory) n += s.amount > 0 && s.item.hash == GetStableHashCode(name) ? s.amount : 0;
    return n;
  }
  // What the store holds right now, read through a connection of its own.
  CharacterRecord stored() {
    auto store = Store::Open(settings.databasePath.string());
    CharacterStore& characters = store->characters();
    return *characters.load(characters.listForAccount(serverPlayer().accountId()).front());
  }

  bool wears(const Player& p, const char* name) {
    for (const ItemVisual& v : p.visualEquipment)
      if (v.item.hash == GetStableHashCode(name)) return true;
    return false;
  }
  bool owns(Player& p, const char* name) {
    const PlayerSyncToOwner* owner = p.syncToOwner();
    if (owner == nullptr) return false;
    for (const std::string& n : owner->bankVisuals)
      if (n == name) return true;
    return false;
  }

  TempDir dir;
  ServerSettings settings;
  std::unique_ptr<GameServer> server;
  std::unique_ptr<HeadlessClient> client;
  std::vector<std::unique_ptr<HeadlessClient>> others;
};

TEST_F(InventoryServer, WhatIsWornMovedAndUsedIsCommittedAndSurvivesARestart) {
  enter();
  ServerPlayer& sp = serverPlayer();
  const int sword = indexOf("Sword1");
  ASSERT_GE(sword, 0) << "the starter kit carries the class weapons";
  ASSERT_GE(indexOf("Potion1"), 0);
  const std::int32_t unarmed = sp.attack();
  const std::int32_t unarmedHit = SkillEffects::Damage(sp, 1.0f);

  as([&](Player& p) { p.CmdUseInventoryItem(sword); });
  ASSERT_TRUE(until([&] { return client->player()->equipment[kWarriorWeapon].item.hash == GetStableHashCode("Sword1"); }));
  EXPECT_GT(sp.attack(), unarmed) << "the server fights with what is worn, at once";
  EXPECT_GT(SkillEffects::Damage(sp, 1.0f), unarmedHit);

  const int potions = indexOf("Potion1");
  as([&](Player& p) { p.CmdInventorySplit(potions, -1, 3); });
  ASSERT_TRUE(until([&] { return client->player()->inventory[static_cast<std::size_t>(potions)].amount == 7; }));

  {
    Game::Scope scope(server->game());
    sp.setHealth(5);
  }
  as([&](Player& p) { p.CmdUseInventoryItemByName("Potion1"); });
  ASSERT_TRUE(until([&] { return held("Potion1") == 9; }));
  EXPECT_GT(sp.health(), 5);

  as([&](Player& p) {
    p.CmdUpdateColor(2, 3);
    p.CmdUpdateColor(1, 200);  // past every palette: refused
    p.CmdEquipOfBuyVisual("HeadBody2");
  });
  ASSERT_TRUE(until([&] { return client->player()->color2Warrior.get() == 3; }));
  ASSERT_TRUE(until([&] {
    for (const ItemVisual& v : client->player()->visualEquipment)
      if (v.item.hash == GetStableHashCode("HeadBody2")) return true;
    return false;
  }));
  EXPECT_EQ(client->player()->color1Warrior.get(), 0);

  // In the store before any save of the whole world.
  CharacterRecord now = stored();
  ASSERT_EQ(now.equipment.size(), static_cast<std::size_t>(EquipmentLayout::kSlotCount));
  EXPECT_EQ(now.equipment[kWarriorWeapon].itemHash, GetStableHashCode("Sword1"));
  EXPECT_EQ(now.colors[0][1], 3);

  const std::vector<ItemSlot> inventory = client->player()->inventory.items();
  restart();
  enter();
  Player& back = *client->player();
  EXPECT_EQ(back.equipment[kWarriorWeapon].item.hash, GetStableHashCode("Sword1"));
  EXPECT_EQ(back.inventory.items(), inventory) << "moved and used as it was";
  EXPECT_EQ(held("Potion1"), 9);
  EXPECT_EQ(back.color2Warrior.get(), 3);
  bool female = false;
  for (const ItemVisual& v : back.visualEquipment) female |= v.item.hash == GetStableHashCode("HeadBody2");
  EXPECT_TRUE(female);
  EXPECT_GT(serverPlayer().attack(), unarmed);
}

TEST_F(InventoryServer, TheServerRefusesWhatTheClientMayNotDo) {
  enter();
  ServerPlayer& sp = serverPlayer();
  const std::vector<ItemSlot> before = sp.inventory.items();
  const int potions = indexOf("Potion1");
  as([&](Player& p) {
    p.CmdInventorySplit(potions, -1, 10);      // the whole stack
    p.CmdInventorySplit(potions, -1, -4);      // a negative amount
    p.CmdDropItemFromInventory(potions, 11);   // more than held
    p.CmdDropItemFromInventory(potions, 0);
    p.CmdSwapInventoryInventory(0, 5000);
    p.CmdUnequip(EquipmentLayout::kSharedFirst + 2);  // the only bag
    p.CmdEquipOfBuyVisual("WarriorRobe");      // costs gems the character does not have
    p.CmdMsgDeleteItems();                     // not staff
  });
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_EQ(sp.inventory.items(), before);
  EXPECT_EQ(PlayerInventory::InventorySize(sp), 24);
  PlayerSyncToOwner* owner = sp.syncToOwner();
  EXPECT_EQ(owner->bankVisuals.size(), 0u);

  // Dropping part of a stack leaves the rest and puts the part on the ground.
  as([&](Player& p) { p.CmdDropItemFromInventory(potions, 4); });
  ASSERT_TRUE(until([&] { return held("Potion1") == 6; }));
}

TEST_F(InventoryServer, OutfitsBoughtLearnedAndWornCooldownsAndSliderColoursOutliveARestart) {
  enter();
  ServerPlayer& sp = serverPlayer();
  {
    Game::Scope scope(server->game());
    sp.coins.set(80);
    PlayerItemUser user(sp);
    user.InventoryAdd(Item(*ScriptableItem::Find(std::string_view("OutfitVoucher"))), 2);
    user.InventoryAdd(Item(*ScriptableItem::Find(std::string_view("GemPouch"))), 1);
    user.Commit();
  }
  ASSERT_TRUE(until([&] { return indexOf("OutfitVoucher") >= 0 && indexOf("GemPouch") >= 0; }));

  as([&](Player& p) {
    p.CmdEquipOfBuyVisual("WarriorRobe");   // 60 gems: bought and worn in place of the Warrior's outfit
    p.CmdEquipOfBuyVisual("SwordVisual1");  // priced 0: not sold, not owned
  });
  ASSERT_TRUE(until([&] { return wears(*client->player(), "WarriorRobe"); }));
  EXPECT_EQ(sp.coins.get(), 20);
  EXPECT_FALSE(wears(sp, "Warrior1")) << "one armour per class";
  EXPECT_TRUE(wears(sp, "Hunter1")) << "the other classes keep theirs";
  EXPECT_FALSE(wears(sp, "SwordVisual1"));

  // The voucher teaches its pieces and goes; a second one, with nothing left to teach, stays.
  as([&](Player& p) { p.CmdUseInventoryItem(indexOf("OutfitVoucher")); });
  ASSERT_TRUE(until([&] { return owns(*client->player(), "HatCrown") && held("OutfitVoucher") == 1; }));
  EXPECT_TRUE(owns(sp, "HatWizard"));
  as([&](Player& p) { p.CmdUseInventoryItem(indexOf("OutfitVoucher")); });
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(held("OutfitVoucher"), 1) << "nothing new to learn: not used up";
  // A learned hat is worn without paying, and a pouch of gems pays out.
  as([&](Player& p) {
    p.CmdEquipOfBuyVisual("HatCrown");
    p.CmdUseInventoryItem(indexOf("GemPouch"));
  });
  ASSERT_TRUE(until([&] { return wears(*client->player(), "HatCrown") && held("GemPouch") == 0; }));
  EXPECT_EQ(sp.coins.get(), 30);

  // The armour slider chooses along the palette; a value past the slider changes nothing.
  const auto basic = ColorPalettes::paletteColor1();
  as([&](Player& p) {
    p.CmdUpdateHue("Armor", 300);
    p.CmdUpdateHue("Skin", 9000);
  });
  ASSERT_TRUE(until([&] { return client->player()->color2Warrior.get() == ColorPalettes::IndexForSlider(basic, 300); }));
  EXPECT_EQ(sp.color3Warrior.get(), 0);

  // A cooldown still running when the character leaves is still running when it comes back.
  {
    Game::Scope scope(server->game());
    PlayerItemUser(sp).SetItemCooldown("Warp", 120.0f);
  }
  as([&](Player& p) { p.CmdUpdateColor(1, 2); });  // any change commits the character
  ASSERT_TRUE(until([&] { return client->player()->color1Warrior.get() == 2; }));
  const CharacterRecord now = stored();
  ASSERT_EQ(now.itemCooldowns.size(), 1u);
  EXPECT_EQ(now.itemCooldowns[0].skillHash, GetStableHashCode("Warp"));

  restart();
  enter();
  ServerPlayer& back = serverPlayer();
  EXPECT_EQ(back.coins.get(), 30);
  EXPECT_TRUE(wears(back, "WarriorRobe"));
  EXPECT_TRUE(wears(back, "HatCrown"));
  EXPECT_TRUE(wears(back, "Hunter1"));
  EXPECT_TRUE(owns(back, "WarriorRobe"));
  EXPECT_TRUE(owns(back, "HatWizard"));
  EXPECT_EQ(back.color2Warrior.get(), ColorPalettes::IndexForSlider(basic, 300));
  {
    Game::Scope scope(server->game());
    PlayerItemUser user(back);
    EXPECT_GT(user.GetItemCooldown("Warp"), 60.0f);
    EXPECT_LE(user.GetItemCooldown("Warp"), 120.0f);
  }
}

TEST_F(InventoryServer, TheServersOwnItemKindsTakeEffectAndAreUsedUp) {
  enter();
  ServerPlayer& sp = serverPlayer();
  {
    Game::Scope scope(server->game());
    PlayerItemUser user(sp);
    for (const char* name : {"GoldPouch", "BankExtension", "BlessingScroll", "ReturnScroll"}) {
      user.InventoryAdd(Item(*ScriptableItem::Find(std::string_view(name))), 1);
    }
    user.Commit();
    sp.TeleportTo(Cell::Of({30.5f, 20.5f}));
  }
  ASSERT_TRUE(until([&] { return indexOf("ReturnScroll") >= 0; }));
  const std::int64_t gold = sp.gold();
  const std::int32_t bank = sp.syncToOwner()->inventoryBankSize.get();
  for (const char* name : {"GoldPouch", "BankExtension", "BlessingScroll", "ReturnScroll"}) {
    as([&](Player& p) { p.CmdUseInventoryItem(indexOf(name)); });
    ASSERT_TRUE(until([&] { return held(name) == 0; })) << name << " is used up";
  }
  EXPECT_EQ(sp.gold(), gold + 10000) << "the pouch's gold";
  EXPECT_EQ(sp.syncToOwner()->inventoryBankSize.get(), bank + 40);
  bool blessed = false;
  for (const Buff& b : sp.buffs) blessed |= b.hash == GetStableHashCode("Blessing");
  EXPECT_TRUE(blessed);
  EXPECT_LT((sp.position2D() - Vector2{16.5f, 12.5f}).magnitude(), 1.5f) << "the scroll carried the player home";
  // What is used is what the store holds.
  const CharacterRecord now = stored();
  EXPECT_EQ(now.gold, gold + 10000);
  EXPECT_EQ(now.bankSize, bank + 40);
}

// Every warp and return scroll of the content leads to a place of the bundled world one can
// stand on; a warp scroll goes when it is read, and the walk under way ends where it lands.
TEST_F(InventoryServer, WarpScrollsLeadToWalkablePlacesAndAreUsedUp) {
  enter();
  ServerWorld* world = ServerWorld::of(server->game());
  ASSERT_NE(world, nullptr);
  int scrolls = 0;
  for (const auto& [hash, data] : ScriptableItem::dict()) {
    Vector2 to;
    if (const auto* warp = dynamic_cast<const WarpItem*>(data)) to = warp->position;
    else if (const auto* back = dynamic_cast<const ScrollItem*>(data)) to = back->positionScroll;
    else continue;
    ++scrolls;
    EXPECT_TRUE(world->map().isWalkable(Cell::Of(to))) << data->name() << " leads into a wall or off the map";
  }
  EXPECT_GE(scrolls, 4);

  give({{"WarpForest", 2}});
  ASSERT_TRUE(until([&] { return held("WarpForest") == 2; }));
  ServerPlayer& sp = serverPlayer();
  as([&](Player& p) { p.CmdSetNewDestination(p.position2D() + Vector2{4.0f, 0.0f}); });
  for (int i = 0; i < 4; ++i) frame();
  as([&](Player& p) { p.CmdUseInventoryItem(indexOf("WarpForest")); });
  ASSERT_TRUE(until([&] { return held("WarpForest") == 1; }));
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_LT((sp.position2D() - Vector2{48.5f, 30.5f}).magnitude(), 0.01f) << "no walk goes on from the old place";
  EXPECT_LT((client->player()->position2D() - Vector2{48.5f, 30.5f}).magnitude(), 0.5f);
  // The second scroll waits for the shared cooldown.
  as([&](Player& p) { p.CmdUseInventoryItem(indexOf("WarpForest")); });
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(held("WarpForest"), 1);
}

// A return scroll carries its reader home and keeps the way back open, across a restart too; the
// next one carries the reader back and closes it; one read at home with no way back stays.
TEST_F(InventoryServer, AReturnScrollCarriesItsReaderHomeAndTheNextOneBack) {
  enter();
  give({{"ReturnScroll", 3}});
  ASSERT_TRUE(until([&] { return held("ReturnScroll") == 3; }));
  const Vector2 home{16.5f, 12.5f}, field{30.5f, 20.5f};
  auto read = [&] {
    {
      Game::Scope scope(server->game());
      serverPlayer().itemCooldowns.Clear();  // the scrolls' shared cooldown is tested elsewhere
    }
    for (int i = 0; i < 4; ++i) frame();
    as([&](Player& p) { p.CmdUseInventoryItem(indexOf("ReturnScroll")); });
  };
  auto readOne = [&](std::int64_t left) {
    read();
    return until([&] { return held("ReturnScroll") == left; });
  };
  auto near = [](Vector2 a, Vector2 b) { return (a - b).magnitude() < 0.01f; };
  {
    Game::Scope scope(server->game());
    serverPlayer().TeleportTo(Cell::Of(field));
  }
  ASSERT_TRUE(readOne(2));
  EXPECT_TRUE(near(serverPlayer().position2D(), home));
  ASSERT_TRUE(serverPlayer().returnPoint());
  EXPECT_TRUE(near(*serverPlayer().returnPoint(), field));
  ASSERT_TRUE(stored().returnPoint) << "the way back is saved with the use";

  restart();
  enter();
  ASSERT_TRUE(serverPlayer().returnPoint()) << "and outlives a restart";
  ASSERT_TRUE(readOne(1));
  EXPECT_TRUE(near(serverPlayer().position2D(), field)) << "back where the first was read";
  EXPECT_FALSE(serverPlayer().returnPoint());
  EXPECT_FALSE(stored().returnPoint);

  {
    Game::Scope scope(server->game());
    serverPlayer().TeleportTo(Cell::Of(home));
  }
  read();
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_EQ(held("ReturnScroll"), 1) << "read at home with no way back: nowhere to go, and kept";
  EXPECT_FALSE(serverPlayer().returnPoint());
}

// A title earned with a charter is borne over the character for every player who sees it, and
// still after a restart.
TEST_F(InventoryServer, AnEarnedTitleIsSeenByOthersAndKeptAcrossARestart) {
  enter();
  join("watcher");
  give({{"TitleHero", 1}});
  ASSERT_TRUE(until([&] { return held("TitleHero") == 1; }));
  auto seenByWatcher = [&]() -> std::string {
    const std::uint32_t keeper = serverPlayer().id.get();
    for (Player* p : others.front()->game().scene().FindObjectsOfType<Player>()) {
      if (p->id.get() == keeper) return p->title.get();
    }
    return "(not seen)";
  };
  ASSERT_TRUE(until([&] { return seenByWatcher() == ""; })) << "the watcher sees the keeper, untitled";
  as([&](Player& p) { p.CmdUseInventoryItem(indexOf("TitleHero")); });
  ASSERT_TRUE(until([&] { return seenByWatcher() == "Hero"; }));
  EXPECT_EQ(client->player()->title.get(), "Hero") << "and so does its own client";

  restart();
  enter();
  join("watcher");
  ASSERT_TRUE(until([&] { return seenByWatcher() == "Hero"; })) << seenByWatcher();
}

// A brew adds its shares to the experience of the level and of the class line while it works,
// and keeps working for the rest of its time after a restart; a charter gives its title once;
// a campfire kit puts a fire down that heals its owner.
TEST_F(InventoryServer, BrewsTitlesAndKitsTakeEffectAndOutliveARestart) {
  enter();
  give({{"PotionXp1", 2}, {"TitleHero", 2}, {"Campfire", 1}});
  ASSERT_TRUE(until([&] { return held("PotionXp1") == 2 && held("TitleHero") == 2 && held("Campfire") == 1; }));
  ServerPlayer& sp = serverPlayer();
  auto gained = [&](std::int64_t amount) {
    Game::Scope scope(server->game());
    PlayerSyncToOwner* owner = sp.syncToOwner();
    const Experience level = owner->experienceSkillList[0], warrior = owner->experienceSkillList[1];
    sp.AddExperience(amount);
    const Experience l2 = owner->experienceSkillList[0], w2 = owner->experienceSkillList[1];
    EXPECT_EQ(l2.level, level.level);
    EXPECT_EQ(w2.level, warrior.level);
    return std::pair{l2.experience - level.experience, w2.experience - warrior.experience};
  };
  EXPECT_EQ(gained(4), (std::pair<std::int64_t, std::int64_t>{4, 4})) << "no brew yet";

  as([&](Player& p) { p.CmdUseInventoryItem(indexOf("PotionXp1")); });
  ASSERT_TRUE(until([&] { return held("PotionXp1") == 1; }));
  EXPECT_EQ(gained(4), (std::pair<std::int64_t, std::int64_t>{6, 5})) << "+50% on the level, +25% melee";
  as([&](Player& p) { p.CmdUseInventoryItem(indexOf("PotionXp1")); });  // one brew at a time
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(held("PotionXp1"), 1);

  as([&](Player& p) { p.CmdUseInventoryItem(indexOf("TitleHero")); });
  ASSERT_TRUE(until([&] { return held("TitleHero") == 1; }));
  as([&](Player& p) { p.CmdUseInventoryItem(indexOf("TitleHero")); });  // borne already
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(held("TitleHero"), 1);
  EXPECT_EQ(sp.titles(), std::vector<std::string>{"Hero"});
  EXPECT_EQ(ChatRouter::TitlesLine(sp), "You bear the title Hero.");

  {
    Game::Scope scope(server->game());
    sp.setHealth(sp.healthMax() / 2);
  }
  const std::int32_t hurt = sp.health();
  as([&](Player& p) { p.CmdUseInventoryItem(indexOf("Campfire")); });
  ASSERT_TRUE(until([&] { return held("Campfire") == 0; }));
  std::vector<ObjectAreaHeal*> fires = server->game().scene().FindObjectsOfType<ObjectAreaHeal>();
  ASSERT_EQ(fires.size(), 1u);
  EXPECT_EQ(fires[0]->gameObject().name().rfind("Campfire", 0), 0u);
  EXPECT_EQ(fires[0]->entityOwner.get(), static_cast<Entity*>(&sp));
  ASSERT_TRUE(until([&] { return sp.health() > hurt; })) << "the fire warms its owner";
  ASSERT_TRUE(until([&] { return !client->game().scene().FindObjectsOfType<ObjectAreaHeal>().empty(); }))
      << "the fire is seen by the client";

  restart();
  enter();
  ServerPlayer& back = serverPlayer();
  EXPECT_EQ(back.titles(), std::vector<std::string>{"Hero"});
  EXPECT_GT(back.brew().remaining(server->game().clock().unscaledTime()), 1700.0);
  EXPECT_EQ(held("PotionXp1"), 1);
  EXPECT_EQ(held("TitleHero"), 1);
}

// A guild scroll blesses the members of its user's guild who are online, a herald's scroll
// every player online; a guild scroll without a guild stays in the bag.
TEST_F(InventoryServer, SpellScrollsBuffTheGuildOnlineOrEveryPlayer) {
  enter();
  HeadlessClient& mate = join("mate");
  HeadlessClient& stranger = join("stranger");
  give({{"GuildScroll", 2}, {"HeraldScroll", 1}});
  ASSERT_TRUE(until([&] { return held("GuildScroll") == 2 && held("HeraldScroll") == 1; }));
  ServerPlayer& sp = serverPlayer();
  ServerPlayer& friendly = serverPlayerOf(mate);
  ServerPlayer& other = serverPlayerOf(stranger);

  as([&](Player& p) { p.CmdUseInventoryItem(indexOf("GuildScroll")); });
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(held("GuildScroll"), 2) << "no guild: nothing to bless";
  EXPECT_FALSE(hasBuff(sp, "Blessing"));

  {
    Game::Scope scope(server->game());
    sp.guild.set("Ash");
    friendly.guild.set("Ash");
    other.guild.set("Oak");
  }
  as([&](Player& p) { p.CmdUseInventoryItem(indexOf("GuildScroll")); });
  ASSERT_TRUE(until([&] { return held("GuildScroll") == 1; }));
  EXPECT_TRUE(hasBuff(sp, "Blessing"));
  EXPECT_TRUE(hasBuff(friendly, "Blessing"));
  EXPECT_FALSE(hasBuff(other, "Blessing")) << "another guild";
  ASSERT_TRUE(until([&] { return hasBuff(*mate.player(), "Blessing"); })) << "the guild mate's client sees it";

  as([&](Player& p) { p.CmdUseInventoryItem(indexOf("HeraldScroll")); });
  ASSERT_TRUE(until([&] { return held("HeraldScroll") == 0; }));
  for (ServerPlayer* p : {&sp, &friendly, &other}) EXPECT_TRUE(hasBuff(*p, "Fortune")) << p->nameShow.get();
}

// A healing potion drunk by a priest also lays the priest's sanctuary down, on the server too.
TEST_F(InventoryServer, APriestsHealingPotionAlsoLaysItsSanctuary) {
  enter();
  as([](Player& p) { p.CmdSetClass(3); });
  ASSERT_TRUE(until([&] { return serverPlayer().currentClass.get() == 3 && client->player()->currentClass.get() == 3; }));
  {
    Game::Scope scope(server->game());
    serverPlayer().setHealth(serverPlayer().healthMax() / 2);
  }
  ASSERT_GE(indexOf("Potion1"), 0);
  const std::int64_t potions = held("Potion1");
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_TRUE(server->game().scene().FindObjectsOfType<ObjectAreaHeal>().empty());
  as([&](Player& p) { p.CmdUseInventoryItem(indexOf("Potion1")); });
  ASSERT_TRUE(until([&] { return held("Potion1") == potions - 1; }));
  EXPECT_FALSE(server->game().scene().FindObjectsOfType<ObjectAreaHeal>().empty()) << "the sanctuary lies under the priest";
}

// A mending scroll heals its reader and the members of its party and its guild who stand around
// it, and no one else: the server finds them among its own players, not in a client's list.
TEST_F(InventoryServer, AMendingScrollHealsTheReadersPartyAndGuildAroundItOnly) {
  enter();
  HeadlessClient& mate = join("mate");
  HeadlessClient& brother = join("brother");
  HeadlessClient& stranger = join("stranger");
  give({{"MendingScroll", 2}});
  ASSERT_TRUE(until([&] { return held("MendingScroll") == 2; }));
  ServerPlayer& sp = serverPlayer();
  ServerPlayer& partner = serverPlayerOf(mate);
  ServerPlayer& guildMate = serverPlayerOf(brother);
  ServerPlayer& other = serverPlayerOf(stranger);
  const std::vector<ServerPlayer*> everyone{&sp, &partner, &guildMate, &other};
  {
    Game::Scope scope(server->game());
    SocialRegistry::of(server->game()).parties.FormParty(sp.id.get(), partner.id.get());
    sp.guild.set("Ash");
    guildMate.guild.set("Ash");
    other.guild.set("Oak");
  }
  ASSERT_TRUE(until([&] { return partner.party.get().partyId > 0; }));
  // Everyone at a quarter of their health on the reader's cell; a heal is at least the spell's
  // amount, a stranger's own slow regeneration far less.
  const std::int32_t amount = SkillEffects::Damage(sp, dynamic_cast<const TargetHealSkill*>(ScriptableSkill::Find("Mending"))->damage);
  auto hurtAll = [&] {
    Game::Scope scope(server->game());
    for (ServerPlayer* p : everyone) {
      p->TeleportTo(ServerWorld::cellOf(sp));
      p->setHealth(p->healthMax() / 4);
    }
    sp.itemCooldowns.Clear();
  };
  auto healed = [&](const Entity& e) { return e.health() - e.healthMax() / 4 >= amount; };
  ASSERT_GT(amount, 1);
  hurtAll();
  for (int i = 0; i < 4; ++i) frame();
  as([&](Player& p) { p.CmdUseInventoryItem(indexOf("MendingScroll")); });
  ASSERT_TRUE(until([&] { return held("MendingScroll") == 1; }));
  EXPECT_TRUE(healed(sp)) << "the reader";
  EXPECT_TRUE(healed(partner)) << "its party";
  EXPECT_TRUE(healed(guildMate)) << "its guild";
  EXPECT_FALSE(healed(other)) << "a stranger beside them";
  ASSERT_TRUE(until([&] { return healed(*mate.player()) && healed(*brother.player()); })) << "the friends' clients see it";
  EXPECT_FALSE(healed(*stranger.player()));

  hurtAll();
  {
    Game::Scope scope(server->game());
    guildMate.TeleportTo(Cell::Of({30.5f, 20.5f}));
  }
  ASSERT_GT(ServerWorld::cellOf(guildMate).distance(ServerWorld::cellOf(sp)), 4);
  for (int i = 0; i < 4; ++i) frame();
  as([&](Player& p) { p.CmdUseInventoryItem(indexOf("MendingScroll")); });
  ASSERT_TRUE(until([&] { return held("MendingScroll") == 0; }));
  EXPECT_TRUE(healed(partner));
  EXPECT_FALSE(healed(guildMate)) << "too far away";
}

}  // namespace
