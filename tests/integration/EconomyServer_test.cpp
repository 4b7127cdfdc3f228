// The shop, the trade and the smith against the real GameServer over TCP, with headless
// clients sending the real commands: what the rules allow happens, is in the store the moment
// it happens and is still there after a restart; every refusal changes nothing.
#include <gtest/gtest.h>

#include "HeadlessClient.hpp"
#include "data/ScriptableItem.hpp"
#include "data/SmithCosts.hpp"
#include "economy/CraftRules.hpp"
#include "economy/EconomyCommands.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/StableHash.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/InventoryRules.hpp"
#include "player/Player.hpp"
#include "player/PlayerInventory.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "server/GameServer.hpp"
#include "server/ServerPlayer.hpp"
#include "server/TempDir.hpp"
#include "server/store/Store.hpp"
#include "world/Npc.hpp"

using namespace tessera;
using tessera::test::Eventually;
using tessera::test::HeadlessClient;

namespace {

using E = EconomyCommands;

class EconomyServer : public ::testing::Test {
 protected:
  EconomyServer() {
    settings = ServerSettings::Defaults();
    settings.httpPort = 0;
    settings.tcpPort = 0;
    settings.enetPort = 0;
    settings.databasePath = dir.file("data/server.db");
    settings.sharedSecretsFile = dir.file("config/shared-secrets.json");
    settings.saveInterval = 3600.0;  // no periodic save: every exchange commits itself
    start();
  }
  void start() {
    server = std::make_unique<GameServer>(settings);
    server->start();
  }
  void restart() {
    clients.clear();
    server.reset();
    start();
  }
  HeadlessClient& enter(const std::string& account) {
    clients.push_back(std::make_unique<HeadlessClient>(HeadlessClient::Options{.account = account}));
    HeadlessClient& c = *clients.back();
    EXPECT_TRUE(c.connect(server->tcpPort()));
    EXPECT_TRUE(until([&] { return c.inWorld(); }));
    return c;
  }
  void frame() {
    server->tick(0.05);
    for (auto& c : clients) c->tick(0.05);
  }
  bool until(const std::function<bool()>& done, double seconds = 20.0) { return Eventually(done, [this] { frame(); }, seconds); }
  // Lets the valuables' throttle pass.
  void wait(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.05) + 1; ++i) frame();
  }
  ServerPlayer& serverOf(HeadlessClient& c) {
    NetworkIdentity* id = NetworkServer::Of(server->game()).spawned().Find(c.player()->netIdentity()->netId());
    return *id->gameObject().GetComponent<ServerPlayer>();
  }
  Npc& npc(const std::string& name) {
    for (Npc* n : server->game().scene().FindObjectsOfType<Npc>()) {
      if (n->gameObject().name() == name) return *n;
    }
    throw std::runtime_error("no NPC " + name);
  }
  // The player stands beside the NPC and targets it.
  void standAt(HeadlessClient& c, Npc& n, int dx = 1) {
    Game::Scope scope(server->game());
    ServerPlayer& sp = serverOf(c);
    const Cell at = Cell::Of(n.position2D());
    sp.TeleportTo(Cell{at.x + dx, at.y});
    sp.setTarget(&n);
  }
  template <class F>
  void as(HeadlessClient& c, F fn) {
    Game::Scope scope(c.game());
    fn(*c.player());
  }
  template <class F>
  void onServer(F fn) {
    Game::Scope scope(server->game());
    fn();
  }
  static std::int64_t held(const Player& p, const char* name) {
    std::int64_t n = 0;
    for (const ItemSlot& s : p.inventory) n += s.amount > 0 && s.item.hash == GetStableHashCode(name) ? s.amount : 0;
    return n;
  }
  static int indexOf(const Player& p, const char* name) {
    for (std::size_t i = 0; i < p.inventory.size(); ++i) {
      if (p.inventory[i].amount > 0 && p.inventory[i].item.hash == GetStableHashCode(name)) return static_cast<int>(i);
    }
    return -1;
  }
  CharacterRecord stored(std::int64_t characterId) {
    auto store = Store::Open(settings.databasePath.string());
    return *store->characters().load(characterId);
  }
  static std::int64_t storedCount(const CharacterRecord& r, const char* name) {
    std::int64_t n = 0;
    for (const StoredItemSlot& s : r.inventory) n += s.itemHash == GetStableHashCode(name) ? s.amount : 0;
    return n;
  }

  TempDir dir;
  ServerSettings settings;
  std::unique_ptr<GameServer> server;
  std::vector<std::unique_ptr<HeadlessClient>> clients;
};

TEST_F(EconomyServer, ABundleIsBoughtWholeAndASaleCompactsTheBagBothStoredAtOnce) {
  HeadlessClient& c = enter("buyer");
  ServerPlayer& sp = serverOf(c);
  onServer([&] { sp.setGold(1000); });
  standAt(c, npc("Merchant"));
  const std::int64_t potions = held(sp, "Potion1");
  // The client names 1, the bundle is 5 at 15 gold each.
  as(c, [](Player& p) { E::CmdBuyItem(p, 0, 1); });
  ASSERT_TRUE(until([&] { return held(*c.player(), "Potion1") == potions + 5; }));
  EXPECT_EQ(sp.gold(), 1000 - 5 * 15);
  EXPECT_EQ(storedCount(stored(sp.characterId()), "Potion1"), potions + 5) << "committed before anyone saw it";
  EXPECT_EQ(stored(sp.characterId()).gold, 925);

  wait(0.6);
  const int heads = [&] {
    as(c, [](Player& p) { E::CmdBuyItem(p, 3, 1); });
    EXPECT_TRUE(until([&] { return held(*c.player(), "Head1") == 1; }));
    return indexOf(sp, "Head1");
  }();
  ASSERT_GE(heads, 0);
  const std::int64_t sellPrice = sp.inventory[static_cast<std::size_t>(heads)].item.sellPrice;
  const std::int64_t gold = sp.gold();
  wait(0.6);
  as(c, [&](Player& p) { E::CmdSellItem(p, heads, 1); });
  ASSERT_TRUE(until([&] { return held(*c.player(), "Head1") == 0; }));
  EXPECT_EQ(sp.gold(), gold + sellPrice);
  const auto& slots = sp.inventory.items();
  for (int i = 1; i < PlayerInventory::UsableSlots(sp); ++i) {
    EXPECT_FALSE(slots[static_cast<std::size_t>(i)].amount > 0 && slots[static_cast<std::size_t>(i - 1)].amount == 0)
        << "no empty slot before a filled one at " << i;
  }
  const std::int64_t character = sp.characterId();
  restart();
  EXPECT_EQ(storedCount(stored(character), "Head1"), 0);
  EXPECT_EQ(stored(character).gold, gold + sellPrice);
}

TEST_F(EconomyServer, RefusedPurchasesAndSalesChangeNothing) {
  HeadlessClient& c = enter("refused");
  ServerPlayer& sp = serverOf(c);
  Npc& shop = npc("Merchant");
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::function<void(Player&)> send;
  };
  const int potions = indexOf(sp, "Potion1");
  ASSERT_GE(potions, 0);
  const Case cases[] = {
      {"an index past the sale list", [&] { standAt(c, shop); onServer([&] { sp.setGold(1000); }); },
       [](Player& p) { E::CmdBuyItem(p, 99, 1); }},
      {"a negative index", [&] { standAt(c, shop); }, [](Player& p) { E::CmdBuyItem(p, -1, 1); }},
      {"gold short of the bundle", [&] { standAt(c, shop); onServer([&] { sp.setGold(74); }); },
       [](Player& p) { E::CmdBuyItem(p, 0, 5); }},
      {"a gem item without the gems", [&] { standAt(c, shop); onServer([&] { sp.setGold(100000); }); },
       [](Player& p) { E::CmdBuyItem(p, 8, 1); }},
      {"the shop out of reach", [&] { standAt(c, shop, 8); onServer([&] { sp.setGold(1000); }); },
       [](Player& p) { E::CmdBuyItem(p, 0, 5); }},
      {"a sale far from any shop", [&] { standAt(c, shop, 8); }, [&](Player& p) { E::CmdSellItem(p, potions, 1); }},
      {"selling more than the stack", [&] { standAt(c, shop); }, [&](Player& p) { E::CmdSellItem(p, potions, 11); }},
      {"selling none", [&] { standAt(c, shop); }, [&](Player& p) { E::CmdSellItem(p, potions, 0); }},
      {"selling an empty slot", [&] { standAt(c, shop); }, [&](Player& p) { E::CmdSellItem(p, 30, 1); }},
  };
  for (const Case& k : cases) {
    k.setup();
    wait(0.6);
    const std::vector<ItemSlot> before = sp.inventory.items();
    const std::int64_t gold = sp.gold();
    const std::int64_t gems = sp.coins.get();
    as(c, k.send);
    wait(0.3);
    EXPECT_EQ(sp.inventory.items(), before) << k.name;
    EXPECT_EQ(sp.gold(), gold) << k.name;
    EXPECT_EQ(sp.coins.get(), gems) << k.name;
  }
}

TEST_F(EconomyServer, ARunningCraftKeepsItsEndAcrossARestartAndWaitsForRoomToBeWithdrawn) {
  HeadlessClient& c = enter("crafter");
  ServerPlayer& sp = serverOf(c);
  const Item head(*ScriptableItem::Find(std::string_view("Head1")));
  onServer([&] {
    const Item ore(*ScriptableItem::Find(std::string_view("Oridecon")));
    for (int i : {10, 11, 12}) sp.inventory.Set(static_cast<std::size_t>(i), ItemSlot(head, 1));
    sp.inventory.Set(13, ItemSlot(ore, 1));
    sp.InventoryChanged();
  });
  wait(0.6);
  as(c, [](Player& p) { E::CmdCraft(p, 10); });
  ASSERT_TRUE(until([&] { return !sp.syncToOwner()->craftItem.get().empty(); }));
  const double left = sp.syncToOwner()->craftTimer.get() - sp.networkTime();
  EXPECT_NEAR(left, CraftRules::CraftSeconds(1, false), 1.0);
  EXPECT_EQ(CraftRules::CopiesHeld(sp.inventory.items(), head), 0) << "the copies went with the start";
  const std::int64_t character = sp.characterId();
  EXPECT_EQ(stored(character).craft.itemHash, head.hash) << "stored in the same save";

  restart();
  HeadlessClient& back = enter("crafter");
  ServerPlayer& again = serverOf(back);
  PlayerSyncToOwner& owner = *again.syncToOwner();
  EXPECT_EQ(owner.craftItem.get(), "Head1");
  EXPECT_EQ(owner.craftRarity.get(), 1);
  EXPECT_NEAR(owner.craftTimer.get() - again.networkTime(), left, 3.0) << "the wait goes on from where it was";
  wait(0.6);
  as(back, [](Player& p) { E::CmdCraftWithDraw(p); });
  wait(0.3);
  EXPECT_EQ(owner.craftItem.get(), "Head1") << "not before the end";

  // Done, with a full bag: the craft stays with the smith; with room it comes out.
  onServer([&] {
    owner.craftTimer.set(again.networkTime() - 1.0);
    const Item arrow(*ScriptableItem::Find(std::string_view("Arrow")));
    for (int i = 0; i < PlayerInventory::UsableSlots(again); ++i) {
      if (again.inventory[static_cast<std::size_t>(i)].amount == 0) again.inventory.Set(static_cast<std::size_t>(i), ItemSlot(arrow, 1));
    }
  });
  wait(0.6);
  as(back, [](Player& p) { E::CmdCraftWithDraw(p); });
  wait(0.3);
  EXPECT_EQ(owner.craftItem.get(), "Head1") << "a full bag keeps the craft";
  onServer([&] { again.inventory.Set(0, ItemSlot{}); });
  wait(0.6);
  as(back, [](Player& p) { E::CmdCraftWithDraw(p); });
  ASSERT_TRUE(until([&] { return owner.craftItem.get().empty(); }));
  Item fused = head;
  fused.SetRarety(1);
  EXPECT_EQ(CraftRules::CopiesHeld(again.inventory.items(), fused), 1);
  EXPECT_EQ(stored(character).craft.itemHash, 0);
}

// Two players side by side, in a running trade.
class EconomyTrade : public EconomyServer {
 protected:
  void SetUp() override {
    a = &enter("ann");
    b = &enter("bob");
    sa = &serverOf(*a);
    sb = &serverOf(*b);
    onServer([&] {
      sb->TeleportTo(Cell{Cell::Of(sa->position2D()).x + 1, Cell::Of(sa->position2D()).y});
      sa->setGold(500);
      sb->setGold(300);
    });
    wait(0.2);
    as(*a, [&](Player& p) { E::CmdTradeRequestSend(p, sb->id.get()); });
    ASSERT_TRUE(until([&] { return b->player()->tradeRequestFrom.get() == sa->id.get(); }));
    as(*b, [](Player& p) { E::CmdTradeRequestAccept(p); });
    ASSERT_TRUE(until([&] { return sa->state() == "TRADING" && sb->state() == "TRADING"; }));
    ASSERT_TRUE(until([&] { return a->player()->tradeOfferItems.size() == 6; }));
  }
  void offerItem(HeadlessClient& c, const char* name, std::int32_t amount) {
    wait(0.6);
    const int slot = indexOf(*c.player(), name);
    ASSERT_GE(slot, 0) << name;
    as(c, [&](Player& p) { E::CmdTradeOfferItemInventory(p, slot, amount); });
    ASSERT_TRUE(until([&] {
      for (const ItemTrade& e : serverOf(c).tradeOfferItems) {
        if (e.index == slot) return true;
      }
      return false;
    }));
  }
  void lockAndAccept() {
    as(*a, [](Player& p) { E::CmdTradeOfferLock(p); });
    as(*b, [](Player& p) { E::CmdTradeOfferLock(p); });
    ASSERT_TRUE(until([&] { return sa->tradeStatus.get() == TradeStatus::Locked && sb->tradeStatus.get() == TradeStatus::Locked; }));
    as(*a, [](Player& p) { E::CmdTradeOfferAccept(p); });
    ASSERT_TRUE(until([&] { return sa->tradeStatus.get() == TradeStatus::Accepted; }));
    as(*b, [](Player& p) { E::CmdTradeOfferAccept(p); });
  }

  HeadlessClient* a = nullptr;
  HeadlessClient* b = nullptr;
  ServerPlayer* sa = nullptr;
  ServerPlayer* sb = nullptr;
};

TEST_F(EconomyTrade, BothAcceptancesSettleItemsAndGoldInOneStoredStep) {
  const std::int64_t annPotions = held(*sa, "Potion1");
  const std::int64_t bobPotions = held(*sb, "Potion1");
  offerItem(*a, "Potion1", 4);
  offerItem(*b, "Sword1", 1);
  as(*a, [](Player& p) { E::CmdTradeOfferGold(p, 120); });
  as(*b, [](Player& p) { E::CmdTradeOfferGold(p, 20); });
  ASSERT_TRUE(until([&] { return sa->tradeOfferGold.get() == 120 && sb->tradeOfferGold.get() == 20; }));
  lockAndAccept();
  ASSERT_TRUE(until([&] { return sa->state() != "TRADING" && sb->state() != "TRADING"; }));
  EXPECT_EQ(held(*sa, "Potion1"), annPotions - 4);
  EXPECT_EQ(held(*sb, "Potion1"), bobPotions + 4);
  EXPECT_EQ(held(*sa, "Sword1"), 2) << "ann's own and bob's";
  EXPECT_EQ(held(*sb, "Sword1"), 0);
  EXPECT_EQ(sa->gold(), 500 - 120 + 20);
  EXPECT_EQ(sb->gold(), 300 - 20 + 120);
  const std::int64_t ann = sa->characterId();
  const std::int64_t bob = sb->characterId();
  EXPECT_EQ(stored(ann).gold, 400);
  EXPECT_EQ(stored(bob).gold, 400);
  restart();
  EXPECT_EQ(storedCount(stored(ann), "Potion1"), annPotions - 4);
  EXPECT_EQ(storedCount(stored(bob), "Potion1"), bobPotions + 4);
  EXPECT_EQ(storedCount(stored(ann), "Sword1"), 2);
}

TEST_F(EconomyTrade, AChangedOfferTakesAnAcceptanceBackAndNobodyElseCanStepIn) {
  offerItem(*a, "Potion1", 2);
  as(*a, [](Player& p) { E::CmdTradeOfferLock(p); });
  as(*b, [](Player& p) { E::CmdTradeOfferLock(p); });
  ASSERT_TRUE(until([&] { return sb->tradeStatus.get() == TradeStatus::Locked && sa->tradeStatus.get() == TradeStatus::Locked; }));
  as(*b, [](Player& p) { E::CmdTradeOfferAccept(p); });
  ASSERT_TRUE(until([&] { return sb->tradeStatus.get() == TradeStatus::Accepted; }));
  // Ann unlocks, swaps her offer for more and locks again: Bob's acceptance was of the old one.
  as(*a, [](Player& p) { E::CmdTradeCancelLock(p); });
  ASSERT_TRUE(until([&] { return sa->tradeStatus.get() == TradeStatus::Free; }));
  EXPECT_EQ(sb->tradeStatus.get(), TradeStatus::Locked);
  offerItem(*a, "Potion1", 1);
  as(*a, [](Player& p) { E::CmdTradeOfferLock(p); });
  as(*a, [](Player& p) { E::CmdTradeOfferAccept(p); });
  wait(0.3);
  EXPECT_EQ(sa->state(), "TRADING") << "one acceptance settles nothing";
  EXPECT_EQ(sa->tradeStatus.get(), TradeStatus::Accepted);

  // A third player standing by can neither become the target nor settle with ann.
  HeadlessClient& c = enter("cat");
  ServerPlayer& sc = serverOf(c);
  onServer([&] { sc.TeleportTo(Cell{Cell::Of(sa->position2D()).x, Cell::Of(sa->position2D()).y + 1}); });
  wait(0.3);
  onServer([&] { sa->HandleCmdSetTarget(&sc); });
  EXPECT_EQ(sa->target(), sb) << "the partner stays the target while trading";
  as(c, [&](Player& p) { E::CmdTradeRequestSend(p, sa->id.get()); });
  wait(0.3);
  EXPECT_EQ(sa->tradeRequestFrom.get(), sb->id.get());
}

TEST_F(EconomyTrade, ALeavingPartnerEndsTheTradeForBothAndNothingMoves) {
  const std::int64_t annPotions = held(*sa, "Potion1");
  offerItem(*a, "Potion1", 3);
  as(*a, [](Player& p) { E::CmdTradeOfferLock(p); });
  wait(0.2);
  const std::int64_t bob = sb->characterId();
  const std::int64_t bobPotions = held(*sb, "Potion1");
  b->disconnect();
  ASSERT_TRUE(until([&] { return sa->state() != "TRADING"; }));
  EXPECT_EQ(sa->tradeRequestFrom.get(), 0u);
  EXPECT_EQ(held(*sa, "Potion1"), annPotions);
  EXPECT_EQ(storedCount(stored(bob), "Potion1"), bobPotions);
  // Ann is free again: her inventory obeys her.
  EXPECT_TRUE(PlayerInventory::OperationsAllowed(*sa));
}

}  // namespace
