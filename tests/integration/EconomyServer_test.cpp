// The shop, the trade and the smith against the real GameServer over TCP, with headless
// clients sending the real commands: what the rules allow happens, is in the store the moment
// it happens and is still there after a restart; every refusal changes nothing.
#include <gtest/gtest.h>

#include "HeadlessClient.hpp"
#include "data/ScriptableItem.hpp"
#include "data/SmithCosts.hpp"
#include "economy/CraftRules.hpp"
#include "economy/EconomyCommands.hpp"
#include "economy/EconomyRegistry.hpp"
#include "economy/GemPrices.hpp"
#include "economy/TradeRules.hpp"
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
#include "server/economy/CharacterEconomy.hpp"
#include "server/economy/TradeService.hpp"
#include "server/store/Store.hpp"
#include "world/Npc.hpp"

using namespace tessera;
using tessera::test::Eventually;
using tessera::test::HeadlessClient;

namespace {

using E = EconomyCommands;

// One GameServer and its clients live in the test's own process and thread. Nothing moves on
// either side except through frame(), so a test sends a command with as(), runs frames with
// until() or wait(), and then compares the server's objects, the client's copies and the database
// file.
class EconomyServer : public ::testing::Test {
 protected:
  // Port 0 leaves the choice to the system, so tests running side by side do not collide; enter()
  // asks the server for the TCP port it got. The database and the secrets lie in the test's own
  // directory.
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
  // Clients go first, then the old server, and only then is a new one built on the same settings
  // and therefore the same database. References to clients, ServerPlayers and NPCs taken before
  // this call are dead afterwards, so tests copy character ids and amounts first.
  void restart() {
    clients.clear();
    server.reset();
    start();
  }
  // Signs in and runs frames until the player is in the world. The clients are held by pointer, so
  // the returned reference stays valid when a later enter() makes the vector grow.
  HeadlessClient& enter(const std::string& account) {
    clients.push_back(std::make_unique<HeadlessClient>(HeadlessClient::Options{.account = account}));
    HeadlessClient& c = *clients.back();
    EXPECT_TRUE(c.connect(server->tcpPort()));
    EXPECT_TRUE(until([&] { return c.inWorld(); }));
    return c;
  }
  // The server ticks before the clients, so a command sent between two frames can be handled in
  // the next one and its result still reach the clients in the same or a following frame.
  void frame() {
    server->tick(0.05);
    for (auto& c : clients) c->tick(0.05);
  }
  bool until(const std::function<bool()>& done, double seconds = 20.0) { return Eventually(done, [this] { frame(); }, seconds); }
  // Lets the valuables' throttle pass.
  void wait(double seconds) {
    // The extra frame makes up for the cast, which cuts downward: 0.6 / 0.05 comes out just under
    // 12 as a double, is cut to 11, and 12 frames run. wait(0) still runs one frame.
    for (int i = 0; i < static_cast<int>(seconds / 0.05) + 1; ++i) frame();
  }
  // The net id is the link between the client's copy of the player and the server's object.
  // Neither lookup is checked for null, so the client must be in the world when this is called.
  ServerPlayer& serverOf(HeadlessClient& c) {
    NetworkIdentity* id = NetworkServer::Of(server->game()).spawned().Find(c.player()->netIdentity()->netId());
    return *id->gameObject().GetComponent<ServerPlayer>();
  }
  Npc& npc(const std::string& name) {
    for (Npc* n : server->game().scene().FindObjectsOfType<Npc>()) {
      if (n->gameObject().name() == name) return *n;
    }
    // Throwing ends the test at once when the content has no NPC of that name, where a reference
    // to nothing could not be returned.
    throw std::runtime_error("no NPC " + name);
  }
  // The player stands beside the NPC and targets it.
  void standAt(HeadlessClient& c, Npc& n, int dx = 1) {
    // Teleport and target are set directly on the server, without a command, so they use up none
    // of the waiting time between the player's commands. A dx of 8 is what the tests use for a
    // shop out of reach.
    Game::Scope scope(server->game());
    ServerPlayer& sp = serverOf(c);
    const Cell at = Cell::Of(n.position2D());
    sp.TeleportTo(Cell{at.x + dx, at.y});
    sp.setTarget(&n);
  }
  template <class F>
  void as(HeadlessClient& c, F fn) {
    // Runs fn in the client's game on the client's own copy of the player, so the command travels
    // over the connection instead of acting on the server's object directly.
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
    // The amount is checked as well as the hash, because a slot counts as empty by its amount,
    // whatever item it still names. This works on the server's player and on a client's copy
    // alike.
    for (const ItemSlot& s : p.inventory) n += s.amount > 0 && s.item.hash == GetStableHashCode(name) ? s.amount : 0;
    return n;
  }
  // Gives the first filled slot with the item, or -1 when there is none; callers check for -1
  // before using it as an index.
  static int indexOf(const Player& p, const char* name) {
    for (std::size_t i = 0; i < p.inventory.size(); ++i) {
      if (p.inventory[i].amount > 0 && p.inventory[i].item.hash == GetStableHashCode(name)) return static_cast<int>(i);
    }
    return -1;
  }
  // Opens the database file anew beside the running server, so it shows what has been stored and
  // not what the server merely holds in memory. The character must exist, as the result of load is
  // dereferenced unchecked.
  CharacterRecord stored(std::int64_t characterId) {
    auto store = Store::Open(settings.databasePath.string());
    return *store->characters().load(characterId);
  }
  static std::int64_t storedCount(const CharacterRecord& r, const char* name) {
    std::int64_t n = 0;
    for (const StoredItemSlot& s : r.inventory) n += s.itemHash == GetStableHashCode(name) ? s.amount : 0;
    return n;
  }

  // Members are destroyed in reverse order: the clients, then the server, and the directory last,
  // when the server that keeps its database in it is gone. Reordering them would break that.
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
  // Waiting on the client's copy means the purchase has gone to the server and come back. The
  // checks below then find 1000 - 75 = 925 gold both in memory and in the database.
  ASSERT_TRUE(until([&] { return held(*c.player(), "Potion1") == potions + 5; }));
  EXPECT_EQ(sp.gold(), 1000 - 5 * 15);
  EXPECT_EQ(storedCount(stored(sp.characterId()), "Potion1"), potions + 5) << "committed before anyone saw it";
  EXPECT_EQ(stored(sp.characterId()).gold, 925);

  wait(0.6);
  // The lambda buys the piece and returns the slot it landed in on the server. It uses EXPECT
  // because a gtest ASSERT returns without a value and cannot stand in a function that returns
  // int; a failed purchase shows up as -1 just below.
  const int heads = [&] {
    as(c, [](Player& p) { E::CmdBuyItem(p, 3, 1); });
    EXPECT_TRUE(until([&] { return held(*c.player(), "Head1") == 1; }));
    return indexOf(sp, "Head1");
  }();
  ASSERT_GE(heads, 0);
  // Price and gold are read before the sale, since afterwards the slot no longer holds the piece.
  const std::int64_t sellPrice = sp.inventory[static_cast<std::size_t>(heads)].item.sellPrice;
  const std::int64_t gold = sp.gold();
  wait(0.6);
  as(c, [&](Player& p) { E::CmdSellItem(p, heads, 1); });
  ASSERT_TRUE(until([&] { return held(*c.player(), "Head1") == 0; }));
  EXPECT_EQ(sp.gold(), gold + sellPrice);
  const auto& slots = sp.inventory.items();
  // Compares each usable slot with its left neighbour, hence the start at 1. One filled slot right
  // after an empty one is enough to show a gap.
  for (int i = 1; i < PlayerInventory::UsableSlots(sp); ++i) {
    EXPECT_FALSE(slots[static_cast<std::size_t>(i)].amount > 0 && slots[static_cast<std::size_t>(i - 1)].amount == 0)
        << "no empty slot before a filled one at " << i;
  }
  // Copied now, because sp is gone once the server restarts.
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
  // The slot is looked up once for all cases. It stays right because every case is a refusal that
  // must leave the bag as it was.
  const int potions = indexOf(sp, "Potion1");
  ASSERT_GE(potions, 0);
  // Each case breaks one condition and meets the others: 74 gold is one short of the bundle's 5 *
  // 15 = 75, for example. Gold set by one case stays for the next, so the negative index is tried
  // with 1000 gold in hand.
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
    // The setup comes before the snapshot, so the gold it sets is not taken for a change made by
    // the command.
    k.setup();
    wait(0.6);
    const std::vector<ItemSlot> before = sp.inventory.items();
    const std::int64_t gold = sp.gold();
    const std::int64_t gems = sp.coins.get();
    as(c, k.send);
    // A refusal changes nothing that until() could wait for, so a fixed time gives the command its
    // chance to arrive and be handled.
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
  // Lays out three equal pieces in slots 10 to 12 and the ore in 13, the material for one craft.
  // The command below names slot 10, the first of the pieces.
  onServer([&] {
    const Item ore(*ScriptableItem::Find(std::string_view("Oridecon")));
    for (int i : {10, 11, 12}) sp.inventory.Set(static_cast<std::size_t>(i), ItemSlot(head, 1));
    sp.inventory.Set(13, ItemSlot(ore, 1));
    sp.InventoryChanged();
  });
  wait(0.6);
  as(c, [](Player& p) { E::CmdCraft(p, 10); });
  ASSERT_TRUE(until([&] { return !sp.syncToOwner()->craftItem.get().empty(); }));
  // craftTimer holds the end of the craft on the network clock, so the time left is the timer
  // minus the present. The tolerance of a second covers the frames that ran since the start.
  const double left = sp.syncToOwner()->craftTimer.get() - sp.networkTime();
  EXPECT_NEAR(left, CraftRules::CraftSeconds(1, false), 1.0);
  EXPECT_EQ(CraftRules::CopiesHeld(sp.inventory.items(), head), 0) << "the copies went with the start";
  const std::int64_t character = sp.characterId();
  EXPECT_EQ(stored(character).craft.itemHash, head.hash) << "stored in the same save";

  // The same account brings back the same character, but through new objects: c and sp must not be
  // used from here on, while left and character were copied as plain values.
  restart();
  HeadlessClient& back = enter("crafter");
  ServerPlayer& again = serverOf(back);
  PlayerSyncToOwner& owner = *again.syncToOwner();
  EXPECT_EQ(owner.craftItem.get(), "Head1");
  EXPECT_EQ(owner.craftRarity.get(), 1);
  // Compares the time left and not the end itself, so the check does not depend on both servers'
  // clocks counting from the same start. Three seconds allow for the restart and the sign-in.
  EXPECT_NEAR(owner.craftTimer.get() - again.networkTime(), left, 3.0) << "the wait goes on from where it was";
  wait(0.6);
  as(back, [](Player& p) { E::CmdCraftWithDraw(p); });
  wait(0.3);
  EXPECT_EQ(owner.craftItem.get(), "Head1") << "not before the end";

  // Done, with a full bag: the craft stays with the smith; with room it comes out.
  onServer([&] {
    // Moves the end into the past instead of waiting the craft out.
    owner.craftTimer.set(again.networkTime() - 1.0);
    const Item arrow(*ScriptableItem::Find(std::string_view("Arrow")));
    for (int i = 0; i < PlayerInventory::UsableSlots(again); ++i) {
      // Fills only the empty slots, one arrow each, so that the finished piece finds no free slot
      // while the rest of the bag stays as it was.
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
  // The expected result is the same piece with its rarity raised to 1. The copies put in at the
  // start had the rarity of a fresh item and are gone, so exactly one match must be found.
  Item fused = head;
  fused.SetRarety(1);
  EXPECT_EQ(CraftRules::CopiesHeld(again.inventory.items(), fused), 1);
  // A hash of 0 in the store stands for no craft, so a further restart would not hand the piece
  // out again.
  EXPECT_EQ(stored(character).craft.itemHash, 0);
}

// Two players side by side, in a running trade.
class EconomyTrade : public EconomyServer {
 protected:
  // Ends with both sides in TRADING and the client's six offer slots filled in, which the tests
  // take for granted. A failed ASSERT in SetUp keeps the test body from running on a trade that
  // never began.
  void SetUp() override {
    a = &enter("ann");
    b = &enter("bob");
    sa = &serverOf(*a);
    sb = &serverOf(*b);
    onServer([&] {
      // Bob is put on the cell next to Ann, so distance cannot be what stops the invitation.
      sb->TeleportTo(Cell{Cell::Of(sa->position2D()).x + 1, Cell::Of(sa->position2D()).y});
      sa->setGold(500);
      sb->setGold(300);
    });
    wait(0.2);
    as(*a, [&](Player& p) { E::CmdTradeRequestSend(p, sb->id.get()); });
    // A pending invitation is the inviter's id stored on the invited player. Accepting before it
    // has arrived would answer nobody.
    ASSERT_TRUE(until([&] { return b->player()->tradeRequestFrom.get() == sa->id.get(); }));
    as(*b, [](Player& p) { E::CmdTradeRequestAccept(p); });
    ASSERT_TRUE(until([&] { return sa->state() == "TRADING" && sb->state() == "TRADING"; }));
    ASSERT_TRUE(until([&] { return a->player()->tradeOfferItems.size() == 6; }));
  }
  // The slot comes from the client's copy, as a real player would pick it, and the helper returns
  // once the server's list of offers names that slot. The wait at the start keeps offers made one
  // after the other clear of the throttle.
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
  // Both offers must be locked before either side accepts, so the locks are awaited together.
  // Bob's acceptance is the last and settles the trade, so his Accepted state may pass too quickly
  // to be seen; callers wait for both to leave TRADING instead.
  void lockAndAccept() {
    as(*a, [](Player& p) { E::CmdTradeOfferLock(p); });
    as(*b, [](Player& p) { E::CmdTradeOfferLock(p); });
    ASSERT_TRUE(until([&] { return sa->tradeStatus.get() == TradeStatus::Locked && sb->tradeStatus.get() == TradeStatus::Locked; }));
    as(*a, [](Player& p) { E::CmdTradeOfferAccept(p); });
    ASSERT_TRUE(until([&] { return sa->tradeStatus.get() == TradeStatus::Accepted; }));
    as(*b, [](Player& p) { E::CmdTradeOfferAccept(p); });
  }

  // Filled in by SetUp and not owned here. They point at the fixture's clients and at the server's
  // players, so they are stale after restart().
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
  // Both amounts must have reached the server before the locks go out, so that what gets locked is
  // the full offer.
  ASSERT_TRUE(until([&] { return sa->tradeOfferGold.get() == 120 && sb->tradeOfferGold.get() == 20; }));
  lockAndAccept();
  ASSERT_TRUE(until([&] { return sa->state() != "TRADING" && sb->state() != "TRADING"; }));
  EXPECT_EQ(held(*sa, "Potion1"), annPotions - 4);
  EXPECT_EQ(held(*sb, "Potion1"), bobPotions + 4);
  EXPECT_EQ(held(*sa, "Sword1"), 2) << "ann's own and bob's";
  EXPECT_EQ(held(*sb, "Sword1"), 0);
  // Both end with 400: Ann has 500 - 120 + 20 and Bob 300 - 20 + 120. The sum stays 800, so no
  // gold was made or lost.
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
  // Ann's unlocking moves Bob from Accepted back to Locked, not to Free: his own offer still
  // stands, but he has to agree to hers again.
  EXPECT_EQ(sb->tradeStatus.get(), TradeStatus::Locked);
  offerItem(*a, "Potion1", 1);
  as(*a, [](Player& p) { E::CmdTradeOfferLock(p); });
  as(*a, [](Player& p) { E::CmdTradeOfferAccept(p); });
  wait(0.3);
  // Ann has accepted and Bob is merely locked, so the trade must stay open.
  EXPECT_EQ(sa->state(), "TRADING") << "one acceptance settles nothing";
  EXPECT_EQ(sa->tradeStatus.get(), TradeStatus::Accepted);

  // A third player standing by can neither become the target nor settle with ann.
  HeadlessClient& c = enter("cat");
  ServerPlayer& sc = serverOf(c);
  onServer([&] { sc.TeleportTo(Cell{Cell::Of(sa->position2D()).x, Cell::Of(sa->position2D()).y + 1}); });
  wait(0.3);
  // Calls the server's handler for a target change on Ann herself, with the third player as the
  // new target.
  onServer([&] { sa->HandleCmdSetTarget(&sc); });
  EXPECT_EQ(sa->target(), sb) << "the partner stays the target while trading";
  as(c, [&](Player& p) { E::CmdTradeRequestSend(p, sa->id.get()); });
  wait(0.3);
  // During a trade this field holds the partner's id, so it must still name Bob after the third
  // player's invitation.
  EXPECT_EQ(sa->tradeRequestFrom.get(), sb->id.get());
}

TEST_F(EconomyTrade, ALeavingPartnerEndsTheTradeForBothAndNothingMoves) {
  const std::int64_t annPotions = held(*sa, "Potion1");
  offerItem(*a, "Potion1", 3);
  as(*a, [](Player& p) { E::CmdTradeOfferLock(p); });
  wait(0.2);
  // Bob's id and potions are read while he is still connected, since his server object need not
  // outlive the connection. Afterwards his side is checked through the store.
  const std::int64_t bob = sb->characterId();
  const std::int64_t bobPotions = held(*sb, "Potion1");
  b->disconnect();
  ASSERT_TRUE(until([&] { return sa->state() != "TRADING"; }));
  // An id of 0 means no partner and no invitation.
  EXPECT_EQ(sa->tradeRequestFrom.get(), 0u);
  EXPECT_EQ(held(*sa, "Potion1"), annPotions);
  EXPECT_EQ(storedCount(stored(bob), "Potion1"), bobPotions);
  // Ann is free again: her inventory obeys her.
  EXPECT_TRUE(PlayerInventory::OperationsAllowed(*sa));
}

// An inviter waits between two invitations, whoever they go to; another player's newer
// invitation replaces a pending one, and accepting answers the newest inviter.
TEST_F(EconomyServer, TradeInvitationsAreThrottledPerInviterAndTheNewestStands) {
  HeadlessClient& ann = enter("ann");
  HeadlessClient& bob = enter("bob");
  HeadlessClient& cat = enter("cat");
  ServerPlayer& sa = serverOf(ann);
  ServerPlayer& sb = serverOf(bob);
  ServerPlayer& sc = serverOf(cat);
  onServer([&] {
    const Cell at = Cell::Of(sa.position2D());
    sb.TeleportTo(Cell{at.x + 1, at.y});
    sc.TeleportTo(Cell{at.x, at.y + 1});
  });
  wait(0.2);
  auto invite = [&](HeadlessClient& from, ServerPlayer& to) { as(from, [&](Player& p) { E::CmdTradeRequestSend(p, to.id.get()); }); };
  // One row is one invitation and whose invitation each receiver should hold afterwards; nullptr
  // stands for none, compared as id 0.
  struct Step {
    const char* what;
    HeadlessClient* from;
    ServerPlayer* to;
    double after;  // seconds waited before it
    ServerPlayer* bobInvitedBy;
    ServerPlayer* catInvitedBy;
  };
  // The rows build on each other. Rows two to four follow within fractions of a second, so Ann is
  // still held back while the first invitation by cat goes through. Row five first waits the full
  // kRequestSeconds, after which Ann's invitation replaces the one from cat.
  const Step steps[] = {
      {"ann invites bob", &ann, &sb, 0.0, &sa, nullptr},
      {"ann, at once, invites cat: dropped", &ann, &sc, 0.1, &sa, nullptr},
      {"cat's newer invitation replaces ann's", &cat, &sb, 0.1, &sc, nullptr},
      {"ann again within her wait: dropped", &ann, &sb, 0.1, &sc, nullptr},
      {"ann once her wait is over", &ann, &sb, TradeService::kRequestSeconds, &sa, nullptr},
      {"bob invites cat", &bob, &sc, 0.0, &sa, &sb},
  };
  for (const Step& k : steps) {
    wait(k.after);
    invite(*k.from, *k.to);
    wait(0.2);
    EXPECT_EQ(sb.tradeRequestFrom.get(), k.bobInvitedBy != nullptr ? k.bobInvitedBy->id.get() : 0u) << k.what;
    EXPECT_EQ(sc.tradeRequestFrom.get(), k.catInvitedBy != nullptr ? k.catInvitedBy->id.get() : 0u) << k.what;
  }
  // Bob last received Ann's invitation, in row five, so he must end up trading with her. The third
  // player holds an unanswered invitation from Bob and stays out of it.
  as(bob, [](Player& p) { E::CmdTradeRequestAccept(p); });
  ASSERT_TRUE(until([&] { return sa.state() == "TRADING" && sb.state() == "TRADING"; })) << "bob trades with the newest inviter";
  EXPECT_EQ(sa.tradeRequestFrom.get(), sb.id.get());
  EXPECT_NE(sc.state(), "TRADING");
}

// Renames: the size and the letters, the first change of a server-given name free and every
// later one paid for, a name taken by anyone in any case refused without spending the rename,
// a name given up free again; the names kept across a restart.
TEST_F(EconomyServer, RenamesAreCheckedPaidForAndUniqueWhateverTheCase) {
  HeadlessClient& ann = enter("ann");
  HeadlessClient& bob = enter("bob");
  ServerPlayer& sa = serverOf(ann);
  ServerPlayer& sb = serverOf(bob);
  onServer([&] {
    // Both get the same coins, so a charge shows on whichever side it falls; Bob must still have
    // all 1000 at the end, as his one successful rename is a free one.
    sa.coins.set(1000);
    sb.coins.set(1000);
    // Names as the server gives them when none was chosen.
    sa.nameShow.set("Hero4711");
    sb.nameShow.set("Hero4712");
  });
  struct Case {
    const char* what;
    HeadlessClient* who;
    bool buyFirst;
    const char* name;
    const char* answer;
    const char* annAfter;  // "" = unchanged
    const char* bobAfter;
  };
  const std::string annFirst = sa.nameShow.get(), bobFirst = sb.nameShow.get();
  // The rows build on each other. Bob's refused ANNABEL must leave his free change unspent, which
  // the last row proves when he becomes Annabel without paying, after Ann has moved on to Anna.
  const Case cases[] = {
      {"too short", &ann, false, "Ab", "Bad name size", "", ""},
      {"too long", &ann, false, "Abcdefghijklmno", "Bad name size", "", ""},
      {"not letters and digits", &ann, false, "Ann-Marie", "Letters, digits and _ only", "", ""},
      {"the first change of a given name is free", &ann, false, "Annabel", "Your name is now Annabel", "Annabel", ""},
      {"taken, in another case", &bob, false, "ANNABEL", "This name is taken", "Annabel", ""},
      {"a chosen name changes only when paid for", &ann, false, "Anna", "Buy a rename first", "Annabel", ""},
      {"paid for", &ann, true, "Anna", "Your name is now Anna", "Anna", ""},
      {"the name given up is free again", &bob, false, "Annabel", "Your name is now Annabel", "Anna", "Annabel"},
  };
  std::int64_t annCoins = 1000;
  for (const Case& k : cases) {
    wait(0.6);
    // Buying the rename and using it are two commands. The price comes off at the purchase, so the
    // test waits for the new balance before it sends the name.
    if (k.buyFirst) {
      as(*k.who, [](Player& p) { E::CmdBuyRename(p); });
      annCoins -= GemPrices::kRename;
      ASSERT_TRUE(until([&] { return sa.coins.get() == annCoins; })) << k.what;
      wait(0.6);
    }
    // The number of answers is read before sending, because the text alone cannot show that a new
    // one arrived: the first two rows both answer "Bad name size".
    const int answers = EconomyRegistry::of(k.who->game()).renameMessages;
    as(*k.who, [&](Player& p) { E::CmdRename(p, k.name); });
    ASSERT_TRUE(until([&] { return EconomyRegistry::of(k.who->game()).renameMessages > answers; })) << k.what;
    EXPECT_EQ(EconomyRegistry::of(k.who->game()).renameMessage, k.answer) << k.what;
    EXPECT_EQ(sa.nameShow.get(), *k.annAfter ? std::string(k.annAfter) : annFirst) << k.what;
    EXPECT_EQ(sb.nameShow.get(), *k.bobAfter ? std::string(k.bobAfter) : bobFirst) << k.what;
    EXPECT_EQ(sa.coins.get(), annCoins) << k.what << ": only the bought rename costs";
    EXPECT_EQ(sb.coins.get(), 1000) << k.what;
  }
  // Asked of Bob's client, which gets the new name from the server; the checks in the loop looked
  // at the server's objects.
  ASSERT_TRUE(until([&] { return bob.player()->nameShow.get() == "Annabel"; })) << "every client sees the new name";
  const std::int64_t annId = sa.characterId(), bobId = sb.characterId();
  restart();
  EXPECT_EQ(stored(annId).name, "Anna");
  EXPECT_EQ(stored(bobId).name, "Annabel");
}

// The server sells a name colour by the tier asked, at its own price, only upward, and at a
// name-colour NPC only that NPC's tier; the colour stays across a restart.
TEST_F(EconomyServer, NameColoursAreSoldByTierAtTheServersPriceOnlyUpward) {
  HeadlessClient& c = enter("colours");
  ServerPlayer& sp = serverOf(c);
  // Enough for tier 2 and then one short of tier 3: after the purchase of tier 2 exactly
  // kNameColor[3] - 1 remains, which is what the last row needs.
  onServer([&] { sp.coins.set(GemPrices::kNameColor[2] + GemPrices::kNameColor[3] - 1); });
  struct Case {
    const char* what;
    std::uint8_t tier;
    std::uint8_t gradeAfter;
    std::int64_t spent;
  };
  // The rows share one player, so gradeAfter and the balance carry over. Once tier 2 is bought,
  // the two rows after it ask for a lower and for the same tier, and grade and coins must both
  // stay.
  const Case cases[] = {
      {"tier 0 is no colour", 0, 0, 0},
      {"a tier that does not exist", 4, 0, 0},
      {"tier 2 at its price", 2, 2, GemPrices::kNameColor[2]},
      {"never down", 1, 2, 0},
      {"never the same twice", 2, 2, 0},
      {"tier 3, one diamond short", 3, 2, 0},
  };
  std::int64_t coins = sp.coins.get();
  for (const Case& k : cases) {
    wait(0.6);
    as(c, [&](Player& p) { E::CmdBuyNameColor(p, k.tier); });
    coins -= k.spent;
    wait(0.3);
    EXPECT_EQ(sp.grade.get(), k.gradeAfter) << k.what;
    EXPECT_EQ(sp.coins.get(), coins) << k.what;
  }
  // A name-colour NPC sells its own tier only.
  Npc& merchant = npc("Merchant");
  // A grade of 1 turns the merchant into an NPC for tier 1 for this part of the test. The coins
  // now cover tier 3, so a refusal can only come from the NPC's tier.
  onServer([&] {
    sp.coins.set(10000);
    merchant.grade = 1;
  });
  standAt(c, merchant);
  wait(0.6);
  as(c, [](Player& p) { E::CmdBuyNameColor(p, 3); });
  wait(0.3);
  EXPECT_EQ(sp.grade.get(), 2) << "tier 3 asked at a tier-1 NPC";
  // With the grade back at 0 the same request succeeds although the player still stands there,
  // which shows that the NPC's grade was what refused it.
  onServer([&] { merchant.grade = 0; });
  wait(0.6);
  as(c, [](Player& p) { E::CmdBuyNameColor(p, 3); });
  ASSERT_TRUE(until([&] { return sp.grade.get() == 3; }));
  // One price is missing from the 10000, so the refused request before it cost nothing.
  EXPECT_EQ(sp.coins.get(), 10000 - GemPrices::kNameColor[3]);
  ASSERT_TRUE(until([&] { return c.player()->grade.get() == 3; })) << "the colour reaches the client";
  const std::int64_t id = sp.characterId();
  restart();
  EXPECT_EQ(stored(id).grade, 3);
}

// The upgrade smith raises a piece's level for gold and its rarity's material, and refuses a
// legendary piece (no material exists for it) and a bag, taking nothing.
TEST_F(EconomyServer, TheUpgradeSmithRefusesLegendaryPiecesAndBagsAndTakesNothing) {
  HeadlessClient& c = enter("smithy");
  ServerPlayer& sp = serverOf(c);
  standAt(c, npc("Blacksmith"));
  struct Case {
    const char* item;
    std::uint8_t rarity;
    bool upgraded;
  };
  // Head1 at rarity 3 and at rarity 4 mark the two sides of the limit; the bag is refused at the
  // lowest rarity, so there it is the kind of item that counts.
  const Case cases[] = {{"Head1", 0, true}, {"Head1", 3, true}, {"Head1", 4, false}, {"Bag2", 0, false}};
  for (const Case& k : cases) {
    // Every case starts afresh: the piece in slot 10, 100 of each of the four materials in slots
    // 11 to 14, and a million gold. A refusal can then not come from a lack of material or gold,
    // nor from what an earlier case used up.
    onServer([&] {
      Item piece(*ScriptableItem::Find(std::string_view(k.item)));
      piece.SetRarety(k.rarity);
      sp.inventory.Set(10, ItemSlot(piece, 1));
      int slot = 11;
      for (const char* material : {"SoulDust", "EternalEssence", "PrismaticShard", "AbyssCrystal"}) {
        sp.inventory.Set(static_cast<std::size_t>(slot++), ItemSlot(Item(*ScriptableItem::Find(std::string_view(material))), 100));
      }
      sp.setGold(1000000);
      sp.InventoryChanged();
    });
    wait(0.6);
    // Taken after the setup, so it serves both outcomes: the level before the upgrade, and the
    // whole bag that a refusal must leave alone.
    const std::vector<ItemSlot> before = sp.inventory.items();
    as(c, [](Player& p) { E::CmdUpgradeItem(p, 10); });
    wait(0.3);
    const std::string what = std::string(k.item) + " of rarity " + std::to_string(k.rarity);
    if (k.upgraded) {
      EXPECT_EQ(sp.inventory[10].item.level, before[10].item.level + 1) << what;
      EXPECT_LT(sp.gold(), 1000000) << what;
    } else {
      EXPECT_EQ(sp.inventory.items(), before) << what << ": nothing taken";
      EXPECT_EQ(sp.gold(), 1000000) << what;
    }
  }
}

// Gems given in a trade come off the giver's allowance of the day (receiving adds nothing);
// an offer above the allowance is refused even when the gems are there; the allowance is
// stored with its day and comes back whole on the next day only.
TEST_F(EconomyTrade, GivingGemsSpendsTheDailyAllowanceWhichOnlyANewDayRestores) {
  // Bob starts at 0, so what he holds after the trade is exactly what Ann gave.
  onServer([&] {
    sa->coins.set(3000);
    sb->coins.set(0);
  });
  as(*a, [](Player& p) { E::CmdTradeOfferGem(p, TradeRules::kDailyGems + 200); });
  wait(0.3);
  EXPECT_EQ(sa->tradeOfferGem.get(), 0) << "above the allowance, with the gems held";
  as(*a, [](Player& p) { E::CmdTradeOfferGem(p, 600); });
  ASSERT_TRUE(until([&] { return sa->tradeOfferGem.get() == 600; }));
  lockAndAccept();
  ASSERT_TRUE(until([&] { return sa->state() != "TRADING" && sb->state() != "TRADING"; }));
  EXPECT_EQ(sb->coins.get(), 600);
  // Only the giver's allowance shrinks, by the 600 given.
  EXPECT_EQ(sa->dailycoins(), TradeRules::kDailyGems - 600);
  EXPECT_EQ(sb->dailycoins(), TradeRules::kDailyGems) << "receiving gems does not raise the allowance";
  const std::int64_t ann = sa->characterId();
  EXPECT_EQ(stored(ann).dailyCoins, TradeRules::kDailyGems - 600);
  const std::int64_t day = stored(ann).dailyCoinsDay;
  // The stored day is a count of whole days since the Unix epoch, seconds divided by 86400, so the
  // allowance turns over at midnight UTC.
  EXPECT_EQ(day, CharacterEconomy::UnixNow() / 86400);

  struct Case {
    const char* what;
    std::int64_t dayOfCheck;
    std::int64_t secondOfDay;
    bool reset;
  };
  // The time checked is (day + dayOfCheck) * 86400 + secondOfDay. Second 86399 of day 0 and second
  // 0 of day 1 lie one second apart on the two sides of midnight, and only the later one may
  // restore the allowance.
  const Case cases[] = {
      {"the same day", 0, 0, false},
      {"the last second of the day", 0, 86399, false},
      {"the next day", 1, 0, true},
      {"a day later than that", 2, 43200, true},
  };
  for (const Case& k : cases) {
    // Puts the day and the spent allowance back before each row, because a row that resets changes
    // them for the next. The time is passed in as an argument, so no row has to wait for a real
    // midnight.
    onServer([&] {
      sa->purchases.dailyCoinsDay = day;
      sa->syncToOwner()->dailycoins.set(TradeRules::kDailyGems - 600);
      EXPECT_EQ(CharacterEconomy::RefreshDailyCoins(*sa, (day + k.dayOfCheck) * 86400 + k.secondOfDay), k.reset) << k.what;
      EXPECT_EQ(sa->dailycoins(), k.reset ? TradeRules::kDailyGems : TradeRules::kDailyGems - 600) << k.what;
    });
  }
}

}  // namespace
