// The bank, the delivery box, the stalls, the rented stall places and the auction house against the real GameServer over
// TCP, with headless clients: what a client asks is what the server's rules allow, every exchange
// is in the store the moment it settles, and it is all there after a restart.
#include <gtest/gtest.h>

#include <map>

#include "HeadlessClient.hpp"
#include "economy/EconomyCommands.hpp"
#include "economy/MarketCalls.hpp"
#include "economy/MarketRegistry.hpp"
#include "engine/Scene.hpp"
#include "engine/StableHash.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "data/ScriptableItem.hpp"
#include "player/Player.hpp"
#include "player/PlayerItemUser.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "server/GameServer.hpp"
#include "server/ServerPlayer.hpp"
#include "server/ServerWorld.hpp"
#include "server/TempDir.hpp"
#include "server/WorldMap.hpp"
#include "server/economy/ServerAuction.hpp"
#include "server/economy/ServerMarket.hpp"
#include "server/economy/ServerMerchantPlaces.hpp"
#include "server/store/Settlement.hpp"
#include "server/store/Store.hpp"
#include "engine/Button.hpp"
#include "engine/Text.hpp"
#include "ui/UIMerchantPlace.hpp"
#include "world/MerchantPlace.hpp"
#include "world/Npc.hpp"

using namespace tessera;
using tessera::test::Eventually;
using tessera::test::HeadlessClient;

namespace {

// Runs a real server and any number of headless clients in one process and steps them together. A
// test signs accounts in with enter, sends commands through as, changes server state through
// onServer, and waits with until for the result to travel back. What a client's Player shows is
// its synced copy, serverPlayer gives the server's object, and stored reads the database, so a
// rule can be checked at all three.
class MarketPlay : public ::testing::Test {
 protected:
  MarketPlay() {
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
  // Clients go before the server they are connected to. The new server opens the same database
  // path, so whatever survives was stored. Every HeadlessClient and Player reference taken earlier
  // is dead afterwards, and tests must enter the account again.
  void restart() {
    clients.clear();
    server.reset();
    start();
  }
  // Returns once the player is in the world, so callers may use player() straight away. The
  // reference holds until restart, a second enter for the same account, or an erase from the map.
  HeadlessClient& enter(const std::string& account) {
    auto& c = clients[account];
    c = std::make_unique<HeadlessClient>(HeadlessClient::Options{.account = account});
    EXPECT_TRUE(c->connect(server->tcpPort()));
    EXPECT_TRUE(until([&] { return c->inWorld(); }));
    return *c;
  }
  // Every client is ticked, including those a test is not looking at, so that all of them keep
  // receiving what the server sends.
  void frame() {
    server->tick(0.05);
    for (auto& [name, c] : clients) c->tick(0.05);
  }
  bool until(const std::function<bool()>& done) { return Eventually(done, [this] { frame(); }, 20.0); }
  // Past the half-second throttle of risky commands.
  void pause() {
    // Twelve frames of 0.05 s make 0.6 s, just over the throttle. Without it a command could be
    // refused for coming too soon, and a test of some other rule would pass for the wrong reason.
    for (int i = 0; i < 12; ++i) frame();
  }
  // Finds the server's counterpart of the client's player through the net id both sides share. The
  // client must be in the world, as neither the identity nor the lookup is checked.
  ServerPlayer& serverPlayer(HeadlessClient& c) {
    NetworkIdentity* id = NetworkServer::Of(server->game()).spawned().Find(c.player()->netIdentity()->netId());
    return *id->gameObject().GetComponent<ServerPlayer>();
  }
  // Teleports on the server to the first walkable cell to the right, left, above or below the
  // named NPC in grid terms. The client learns of it later, so tests usually pause before the next
  // command. A miss is recorded as a failure but does not stop the test.
  void besideNpc(HeadlessClient& c, const std::string& npc) {
    Game::Scope scope(server->game());
    for (Npc* n : server->game().scene().FindObjectsOfType<Npc>()) {
      if (n->gameObject().name() != npc) continue;
      const Cell at = ServerWorld::cellOf(*n);
      for (Cell near : {Cell{at.x + 1, at.y}, Cell{at.x - 1, at.y}, Cell{at.x, at.y + 1}, Cell{at.x, at.y - 1}}) {
        if (server->serverWorld().map().isWalkable(near)) {
          serverPlayer(c).TeleportTo(near);
          return;
        }
      }
    }
    ADD_FAILURE() << "no walkable cell beside " << npc;
  }
  // Several games live in this process, so commands are issued inside a scope of the sending
  // client's game.
  template <class F>
  void as(HeadlessClient& c, F fn) {
    Game::Scope scope(c.game());
    fn(*c.player());
  }
  // The same for the server's game. An ASSERT inside the function leaves just that function; the
  // test itself carries on.
  template <class F>
  void onServer(F fn) {
    Game::Scope scope(server->game());
    fn();
  }
  // Gives the first slot with a stack of that name, or -1. The amount is tested before the hash,
  // so an emptied slot does not count whatever hash it still carries.
  static int indexOf(Player& p, const char* name) {
    for (std::size_t i = 0; i < p.inventory.size(); ++i) {
      if (p.inventory[i].amount > 0 && p.inventory[i].item.hash == GetStableHashCode(name)) return static_cast<int>(i);
    }
    return -1;
  }
  // Sums all stacks of the item, so the result does not depend on how the server spread them over
  // the slots.
  static std::int64_t held(Player& p, const char* name) {
    std::int64_t n = 0;
    for (const ItemSlot& s : p.inventory) n += s.amount > 0 && s.item.hash == GetStableHashCode(name) ? s.amount : 0;
    return n;
  }
  static std::int64_t banked(Player& p, const char* name) {
    std::int64_t n = 0;
    for (const ItemSlot& s : p.syncToOwner()->inventoryBank) {
      n += s.amount > 0 && s.item.hash == GetStableHashCode(name) ? s.amount : 0;
    }
    return n;
  }
  // Opens the database separately from the running server, so it shows what has been written there
  // and not what the server merely holds in memory. The character must exist, because the result
  // is dereferenced unchecked.
  CharacterRecord stored(const std::string& name) {
    auto store = Store::Open(settings.databasePath.string());
    return *store->characters().loadByName(name);
  }
  std::string nameOf(HeadlessClient& c) { return c.player()->nameShow.get(); }

  // The order of these members matters: they are destroyed from the bottom up, so clients leave
  // first, then the server stops, and the directory with the database goes last.
  TempDir dir;
  ServerSettings settings;
  std::unique_ptr<GameServer> server;
  std::map<std::string, std::unique_ptr<HeadlessClient>> clients;
};

TEST_F(MarketPlay, BankMovesAreCheckedCommittedAndKeptAcrossARestart) {
  HeadlessClient& c = enter("banker");
  Player& p = *c.player();
  ASSERT_EQ(p.syncToOwner()->inventoryBank.size(), 10u) << "the bank holds exactly inventoryBankSize slots";
  // The index stays good for the whole test, because no step takes the last potion out of this
  // slot.
  const int potions = indexOf(p, "Potion1");
  ASSERT_GE(potions, 0);
  ASSERT_EQ(held(p, "Potion1"), 10);

  // Far from the banker nothing moves.
  as(c, [&](Player& me) { MarketCalls::CmdInventoryToBank(me, potions, 5); });
  pause();
  EXPECT_EQ(banked(p, "Potion1"), 0) << "the bank works only beside a banker";

  besideNpc(c, "Banker");
  pause();
  // Refused, whatever the client sends: items never come from nothing.
  struct Case {
    const char* name;
    int index;
    int amount;
  } refused[] = {{"negative amount", potions, -5}, {"zero", potions, 0}, {"more than held", potions, 11},
                 {"index past the inventory", 999, 1}, {"negative index", -1, 1}};
  // Each case gets its own pause, so each is judged on its arguments and not swallowed by the
  // throttle. Eleven is one more than the ten held, the smallest excess there is.
  for (const Case& k : refused) {
    as(c, [&](Player& me) { MarketCalls::CmdInventoryToBank(me, k.index, k.amount); });
    pause();
    EXPECT_EQ(held(p, "Potion1"), 10) << k.name;
    EXPECT_EQ(banked(p, "Potion1"), 0) << k.name;
  }
  as(c, [&](Player& me) { MarketCalls::CmdInventoryToBank(me, potions, 6); });
  ASSERT_TRUE(until([&] { return banked(p, "Potion1") == 6; }));
  EXPECT_EQ(held(p, "Potion1"), 4);
  pause();
  // A negative withdrawal that was merely subtracted would raise the bank from 6 to 9. The index 0
  // is the bank slot that the six potions went to.
  as(c, [&](Player& me) { MarketCalls::CmdBankToInventory(me, 0, -3); });
  pause();
  EXPECT_EQ(banked(p, "Potion1"), 6) << "a negative withdrawal is refused";
  as(c, [&](Player& me) { MarketCalls::CmdBankToInventory(me, 0, 2); });
  ASSERT_TRUE(until([&] { return banked(p, "Potion1") == 4 && held(p, "Potion1") == 6; }));

  // Gold: 1 <= amount <= what is held, both ways.
  onServer([&] { serverPlayer(c).setGold(1000); });
  pause();
  // Both edges of the allowed range are tried from outside: 0 just below it, 1001 just above the
  // 1000 held, and a negative amount that would turn a deposit into a withdrawal.
  for (std::int64_t bad : {std::int64_t{0}, std::int64_t{-50}, std::int64_t{1001}}) {
    as(c, [&](Player& me) { MarketCalls::CmdDepositGold(me, bad); });
    pause();
  }
  EXPECT_EQ(p.gold(), 1000);
  EXPECT_EQ(p.syncToOwner()->goldBank.get(), 0);
  as(c, [&](Player& me) { MarketCalls::CmdDepositGold(me, 700); });
  ASSERT_TRUE(until([&] { return p.syncToOwner()->goldBank.get() == 700 && p.gold() == 300; }));
  pause();
  // One more than the 700 in the bank. After the valid withdrawal of 200 both sides stand at 500,
  // so the total is still the original 1000.
  as(c, [&](Player& me) { MarketCalls::CmdWithdrawGold(me, 701); });
  pause();
  EXPECT_EQ(p.syncToOwner()->goldBank.get(), 700) << "an overdraft would become new gold";
  as(c, [&](Player& me) { MarketCalls::CmdWithdrawGold(me, 200); });
  ASSERT_TRUE(until([&] { return p.syncToOwner()->goldBank.get() == 500 && p.gold() == 500; }));

  // In the store at once, and after a restart.
  const std::string name = nameOf(c);
  // Read while the server is still running. With the periodic save an hour away, these values can
  // be there just because the exchanges were committed as they happened.
  CharacterRecord now = stored(name);
  EXPECT_EQ(now.goldBank, 500);
  ASSERT_EQ(now.bank.size(), 10u);
  EXPECT_EQ(now.bank[0].itemHash, GetStableHashCode("Potion1"));
  EXPECT_EQ(now.bank[0].amount, 4);
  restart();
  // The old references c and p ended with the restart; from here on only the new client may be
  // used.
  HeadlessClient& again = enter("banker");
  EXPECT_TRUE(until([&] { return banked(*again.player(), "Potion1") == 4; }));
  EXPECT_EQ(again.player()->syncToOwner()->goldBank.get(), 500);
  EXPECT_EQ(held(*again.player(), "Potion1"), 6);
}

// The extension's slots come at once, not with the next bank move, and stay.
TEST_F(MarketPlay, ABankExtensionAddsItsSlotsAtOnceAndTheyAreKept) {
  HeadlessClient& c = enter("grower");
  Player& p = *c.player();
  onServer([&] {
    // The item is put in by the server, and Commit has to follow InventoryAdd for the client to be
    // shown it, which the wait below relies on.
    PlayerItemUser user(serverPlayer(c));
    user.InventoryAdd(Item(*ScriptableItem::Find(std::string_view("BankExtension"))), 1);
    user.Commit();
  });
  ASSERT_TRUE(until([&] { return indexOf(p, "BankExtension") >= 0; }));
  as(c, [&](Player& me) { me.CmdUseInventoryItem(indexOf(me, "BankExtension")); });
  ASSERT_TRUE(until([&] { return p.syncToOwner()->inventoryBankSize.get() == 50; }));
  // The size and the list of slots are separate synced values, so seeing 50 in the first does not
  // prove that the second has grown. The list is therefore waited for on its own.
  EXPECT_TRUE(until([&] { return p.syncToOwner()->inventoryBank.size() == 50u; })) << "the bank holds its size in slots";
  EXPECT_TRUE(until([&] { return indexOf(p, "BankExtension") == -1; })) << "used up";
  const std::string name = nameOf(c);
  EXPECT_EQ(stored(name).bankSize, 50);
  restart();
  HeadlessClient& again = enter("grower");
  EXPECT_TRUE(until([&] { return again.player()->syncToOwner()->inventoryBank.size() == 50u; }));
}

TEST_F(MarketPlay, DeliveriesAreTakenByIdWithTheirWholeGold) {
  HeadlessClient& c = enter("mail");
  Player& p = *c.player();
  const std::int64_t characterId = serverPlayer(c).characterId();
  const std::int64_t huge = 5000000000LL;  // past 32 bits: proceeds of a dear stall entry
  onServer([&] {
    // One settlement carries two entries: one with three potions and 500 gold, the other with gold
    // and no item. Together they cover both shapes a delivery may have.
    Settlement s;
    Settlement::NewDelivery potions;
    potions.characterId = characterId;
    potions.entry.item = {GetStableHashCode("Potion1"), 3, 1, 0, false, 0, 1};
    potions.entry.gold = 500;
    Settlement::NewDelivery gold;
    gold.characterId = characterId;
    gold.entry.gold = huge;
    s.deliveries = {potions, gold};
    ASSERT_TRUE(server->market().Settle({}, s));
  });
  ASSERT_TRUE(until([&] { return p.syncToOwner()->itemDelivery.size() == 2; }));
  // Copies, not references: the list shrinks when an entry is taken, while the ids and amounts are
  // still needed afterwards.
  const ItemDelivery first = p.syncToOwner()->itemDelivery[0];
  const ItemDelivery second = p.syncToOwner()->itemDelivery[1];
  EXPECT_EQ(second.gold, huge);
  EXPECT_NE(first.id, second.id);

  besideNpc(c, "Postman");
  pause();
  // The baseline is read before anything is collected, so the sums hold whatever gold a new
  // character starts with.
  const std::int64_t gold = p.gold();
  // Taken by its id: the second entry, even though the first is listed before it.
  as(c, [&](Player& me) { MarketCalls::CmdDeliveryToInventory(me, second.id); });
  ASSERT_TRUE(until([&] { return p.syncToOwner()->itemDelivery.size() == 1; }));
  EXPECT_EQ(p.gold(), gold + huge) << "64-bit gold arrives whole";
  EXPECT_EQ(p.syncToOwner()->itemDelivery[0].id, first.id);
  pause();
  // The unknown id and the valid one go out back to back. The wait succeeds only if the first
  // request neither removes an entry nor gets in the way of the second.
  as(c, [&](Player& me) { MarketCalls::CmdDeliveryToInventory(me, 987654); });  // no such entry
  as(c, [&](Player& me) { MarketCalls::CmdDeliveryToInventory(me, first.id); });
  ASSERT_TRUE(until([&] { return p.syncToOwner()->itemDelivery.size() == 0; }));
  // Ten potions from the start plus the three delivered. The 500 gold in the same entry arrives
  // with them.
  EXPECT_EQ(held(p, "Potion1"), 13);
  EXPECT_EQ(p.gold(), gold + huge + 500);
  EXPECT_TRUE(stored(nameOf(c)).deliveries.empty());
  EXPECT_EQ(stored(nameOf(c)).gold, gold + huge + 500);
}

TEST_F(MarketPlay, AStallSaleChecksTheEntryTheBuyerSawAndPaysTheSeller) {
  HeadlessClient& seller = enter("seller");
  HeadlessClient& buyer = enter("buyer");
  onServer([&] {
    // Buyer and seller are put on the same cell so that distance cannot be the reason for a
    // refused purchase.
    serverPlayer(buyer).TeleportTo(ServerWorld::cellOf(serverPlayer(seller)));
    serverPlayer(buyer).setGold(1000);
  });
  pause();
  Player& s = *seller.player();
  const int potions = indexOf(s, "Potion1");
  // The arguments after the slot are the amount, the gold price and the coin price. Had -4 been
  // taken at face value, the inventory would have risen to 14.
  as(seller, [&](Player& me) { MarketCalls::CmdAddItemToMerchant(me, potions, -4, 100, 0); });
  pause();
  EXPECT_EQ(held(s, "Potion1"), 10) << "a negative amount puts nothing on the stall";
  as(seller, [&](Player& me) { MarketCalls::CmdAddItemToMerchant(me, potions, 4, 100, 0); });
  ASSERT_TRUE(until([&] { return s.inventoryMerchant.size() == 1; }));
  EXPECT_EQ(held(s, "Potion1"), 6) << "the stall holds the stack out of the inventory";
  ASSERT_EQ(stored(nameOf(seller)).stall.size(), 1u);

  // The buyer sees the stall on the seller's object.
  Player* seen = nullptr;
  ASSERT_TRUE(until([&] {
    // FindOnlinePlayer takes no game, so the scope decides whose world is searched. Here it must
    // be the buyer's, where the seller is a synced copy with its own stall list.
    Game::Scope scope(buyer.game());
    seen = Player::FindOnlinePlayer(s.id.get());
    return seen != nullptr && seen->inventoryMerchant.size() == 1;
  }));
  const ItemMerchant entry = seen->inventoryMerchant[0];
  // A purchase names the item, amount and price the buyer was looking at, not just a slot. If the
  // stall has changed in between, the server sees the mismatch and refuses.
  MarketServerRules::SeenEntry right{entry.item.hash, entry.amount, entry.gold, entry.coins};
  MarketServerRules::SeenEntry cheaper = right;
  cheaper.gold = 1;
  pause();
  as(buyer, [&](Player& me) { MarketCalls::CmdBuyItemMerchant(me, 0, s.id.get(), cheaper); });
  pause();
  // The seller sends the correct entry here, so buying from oneself is the one thing left to
  // refuse.
  as(seller, [&](Player& me) { MarketCalls::CmdBuyItemMerchant(me, 0, me.id.get(), right); });
  pause();
  EXPECT_EQ(s.inventoryMerchant.size(), 1u) << "not at another price, not from one's own stall";
  const std::int64_t sellerGold = s.gold();
  as(buyer, [&](Player& me) { MarketCalls::CmdBuyItemMerchant(me, 0, s.id.get(), right); });
  ASSERT_TRUE(until([&] { return s.inventoryMerchant.size() == 0; }));
  EXPECT_TRUE(until([&] { return held(*buyer.player(), "Potion1") == 14; }));
  // The 100 gold buys the whole stack of four, not each potion: 1000 - 100 = 900, and the seller
  // gains exactly the same 100.
  EXPECT_EQ(buyer.player()->gold(), 900);
  EXPECT_EQ(s.gold(), sellerGold + 100);
  EXPECT_TRUE(stored(nameOf(seller)).stall.empty());
  EXPECT_EQ(stored(nameOf(buyer)).gold, 900);
  EXPECT_EQ(stored(nameOf(seller)).gold, sellerGold + 100);
}

TEST_F(MarketPlay, StallEntriesStayHeldAcrossARestartAndComeBackWhenRemoved) {
  HeadlessClient& c = enter("keeper");
  Player& p = *c.player();
  // The whole stack goes up at 0 gold and 3 coins. That empties the inventory slot, so a second
  // copy appearing after the restart would be noticed.
  as(c, [&](Player& me) { MarketCalls::CmdAddItemToMerchant(me, indexOf(me, "Potion1"), 10, 0, 3); });
  ASSERT_TRUE(until([&] { return p.inventoryMerchant.size() == 1; }));
  EXPECT_EQ(held(p, "Potion1"), 0);
  restart();
  HeadlessClient& again = enter("keeper");
  Player& q = *again.player();
  ASSERT_TRUE(until([&] { return q.inventoryMerchant.size() == 1; }));
  EXPECT_EQ(q.inventoryMerchant[0].amount, 10);
  EXPECT_EQ(q.inventoryMerchant[0].coins, 3);
  EXPECT_EQ(held(q, "Potion1"), 0);
  pause();
  // The entry comes back complete, and the list and the inventory are waited for together because
  // they are synced separately.
  as(again, [&](Player& me) { MarketCalls::CmdRemoveItemMerchant(me, 0); });
  ASSERT_TRUE(until([&] { return q.inventoryMerchant.size() == 0 && held(q, "Potion1") == 10; }));
  EXPECT_TRUE(stored(nameOf(again)).stall.empty());
}

TEST_F(MarketPlay, AnAuctionListingIsTaxedBoughtAndPaidByDelivery) {
  HeadlessClient& seller = enter("lister");
  HeadlessClient& buyer = enter("bidder");
  besideNpc(seller, "Auctioneer");
  besideNpc(buyer, "Auctioneer");
  onServer([&] {
    serverPlayer(seller).setGold(100);
    serverPlayer(buyer).setGold(5000);
  });
  pause();
  Player& s = *seller.player();
  const int sword = indexOf(s, "Sword1");
  ASSERT_GE(sword, 0);
  std::optional<MarketRegistry::Quote> quote;
  // The answer to a quote comes through this callback, so it has to be in place before the command
  // is sent.
  MarketRegistry::of(seller.game()).onQuote = [&](const MarketRegistry::Quote& q) { quote = q; };
  as(seller, [&](Player& me) { MarketCalls::CmdCalculateTaxToSellToAuctionHouse(me, sword, 3); });
  ASSERT_TRUE(until([&] { return quote.has_value(); }));
  // The client asks for a price of 3 and gets 10 back, the lowest the server accepts here, with a
  // tax of 1 on top.
  EXPECT_EQ(quote->price, 10u) << "the server clamps the price";
  EXPECT_EQ(quote->priceWithTax, 11u);
  // The confirmation carries a price the quote never named: the tax follows the price sent.
  as(seller, [&](Player& me) { MarketCalls::CmdAddItemToAuctionHouse(me, sword, 1000); });
  ASSERT_TRUE(until([&] { return held(s, "Sword1") == 0; }));
  // The seller was given exactly 100 gold, so paying the full tax leaves nothing. A tax taken from
  // the quoted price of 10 would have left 99.
  EXPECT_EQ(s.gold(), 0) << "10 % of 1000 is the tax";

  std::vector<ItemAuctionHouse> seen;
  // The listings are copied out of the registry when they arrive, so later lines use the ids from
  // that answer.
  MarketRegistry::of(buyer.game()).onListings = [&] { seen = MarketRegistry::of(buyer.game()).auctionListings; };
  as(buyer, [&](Player& me) { MarketCalls::CmdAuctionHouseItems(me); });
  ASSERT_TRUE(until([&] { return seen.size() == 1; }));
  EXPECT_EQ(seen[0].price, 1000u);
  EXPECT_EQ(seen[0].owner, nameOf(seller));
  as(seller, [&](Player& me) { MarketCalls::CmdBuyItemAuctionHouse(me, seen[0].id); });
  pause();
  EXPECT_EQ(held(s, "Sword1"), 0) << "nobody buys their own listing";
  as(buyer, [&](Player& me) { MarketCalls::CmdBuyItemAuctionHouse(me, seen[0].id); });
  // The buyer already carries a starting Sword1, so the bought one makes two.
  ASSERT_TRUE(until([&] { return held(*buyer.player(), "Sword1") == 2; }));
  EXPECT_EQ(buyer.player()->gold(), 4000);
  // The price reaches the seller's delivery box, keyed by its character, and is collected there.
  ASSERT_TRUE(until([&] { return s.syncToOwner()->itemDelivery.size() == 1; }));
  EXPECT_EQ(s.syncToOwner()->itemDelivery[0].gold, 1000);
  besideNpc(seller, "Postman");
  pause();
  as(seller, [&](Player& me) { MarketCalls::CmdDeliveryToInventory(me, me.syncToOwner()->itemDelivery[0].id); });
  // The balance was zero after the tax, so 1000 means the full price was paid out and the tax is
  // not given back.
  ASSERT_TRUE(until([&] { return s.gold() == 1000; }));
  EXPECT_EQ(stored(nameOf(seller)).gold, 1000);
}

TEST_F(MarketPlay, UnsoldAndWithdrawnListingsComeBackByDeliveryAndTheLimitHolds) {
  HeadlessClient& c = enter("patient");
  besideNpc(c, "Auctioneer");
  onServer([&] { serverPlayer(c).setGold(100000); });
  pause();
  Player& p = *c.player();
  const std::int64_t id = serverPlayer(c).characterId();
  // Two listings: one withdrawn early, one left to end.
  as(c, [&](Player& me) { MarketCalls::CmdAddItemToAuctionHouse(me, indexOf(me, "Sword1"), 50); });
  ASSERT_TRUE(until([&] { return held(p, "Sword1") == 0; }));
  pause();
  as(c, [&](Player& me) { MarketCalls::CmdAddItemToAuctionHouse(me, indexOf(me, "Bow1"), 60); });
  ASSERT_TRUE(until([&] { return held(p, "Bow1") == 0; }));
  std::vector<StoredListing> listed;
  // Read from the server's store because the test needs the listing ids and the seller's character
  // id. The first entry is the sword and the second the bow, as the deliveries below confirm.
  onServer([&] { listed = server->store().auctions().list(); });
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].sellerId, id);
  pause();
  as(c, [&](Player& me) { MarketCalls::CmdWithdrawAuctionHouseItem(me, static_cast<std::uint32_t>(listed[0].id)); });
  // The withdrawn sword comes through the delivery box and not straight into the inventory, the
  // same way an unsold item returns.
  ASSERT_TRUE(until([&] { return p.syncToOwner()->itemDelivery.size() == 1; }));
  EXPECT_EQ(p.syncToOwner()->itemDelivery[0].itemSlot.item.hash, GetStableHashCode("Sword1"));
  onServer([&] {
    EXPECT_EQ(server->market().auction().Expire(server->market().now() + 1), 0) << "not yet";
    // Expire is handed the time to judge by, so the test need not wait for a listing to run out.
    // The bow was listed before this call to now, so its end plus one second has surely passed. It
    // returns how many listings ended: one, as the sword is already gone.
    const std::int64_t later = server->market().now() + server->market().auction().settings().secondToEnd + 1;
    EXPECT_EQ(server->market().auction().Expire(later), 1);
  });
  ASSERT_TRUE(until([&] { return p.syncToOwner()->itemDelivery.size() == 2; }));
  EXPECT_EQ(p.syncToOwner()->itemDelivery[1].itemSlot.item.hash, GetStableHashCode("Bow1"));
  EXPECT_EQ(stored(nameOf(c)).deliveries.size(), 2u);

  // The per-player limit counts the seller's listings, by id.
  onServer([&] {
    // The seller's limit is filled directly in the store, bypassing the command with its tax and
    // throttle. Neither earlier listing is left, so the count reaches exactly maxByPlayer and the
    // next one must be refused.
    for (int i = 0; i < server->market().auction().settings().maxByPlayer; ++i) {
      StoredListing l;
      l.sellerId = id;
      l.item = {GetStableHashCode("Potion1"), 1, 1, 0, false, 0, 1};
      l.price = 10;
      l.ends = server->market().now() + 1000;
      ASSERT_GT(server->store().auctions().add(l, 0), 0);
    }
  });
  pause();
  as(c, [&](Player& me) { MarketCalls::CmdAddItemToAuctionHouse(me, indexOf(me, "Wand1"), 60); });
  pause();
  EXPECT_EQ(held(p, "Wand1"), 1) << "past the limit nothing is listed";
}

TEST_F(MarketPlay, TheBankIsClosedToAPlayerInTheMiddleOfATrade) {
  HeadlessClient& a = enter("dealer");
  HeadlessClient& b = enter("partner");
  besideNpc(a, "Banker");
  besideNpc(b, "Banker");
  onServer([&] { serverPlayer(a).setGold(500); });
  pause();
  as(a, [&](Player& me) { EconomyCommands::CmdTradeRequestSend(me, b.player()->id.get()); });
  // The request has to reach the partner's client before it can be accepted. The trade itself is
  // then confirmed by the server's state, which is what the bank checks go against.
  ASSERT_TRUE(until([&] { return b.player()->tradeRequestFrom.get() == a.player()->id.get(); }));
  as(b, [&](Player& me) { EconomyCommands::CmdTradeRequestAccept(me); });
  ASSERT_TRUE(until([&] { return serverPlayer(a).state() == "TRADING"; }));
  Player& p = *a.player();
  const int potions = indexOf(p, "Potion1");
  as(a, [&](Player& me) {
    MarketCalls::CmdInventoryToBank(me, potions, 1);
    MarketCalls::CmdDepositGold(me, 100);
  });
  // Both bank commands come from a player beside the banker with enough potions and gold, so the
  // running trade is what stops them. The last step repeats the potion move after the cancel to
  // show just that.
  pause();
  EXPECT_EQ(banked(p, "Potion1"), 0) << "a stack offered in the trade could leave for the bank";
  EXPECT_EQ(p.syncToOwner()->goldBank.get(), 0);
  as(a, [&](Player& me) { EconomyCommands::CmdTradeCancel(me); });
  ASSERT_TRUE(until([&] { return serverPlayer(a).state() != "TRADING"; }));
  pause();
  as(a, [&](Player& me) { MarketCalls::CmdInventoryToBank(me, potions, 1); });
  EXPECT_TRUE(until([&] { return banked(p, "Potion1") == 1; })) << "open again once the trade is over";
}

TEST_F(MarketPlay, GemsPaidAtAStallCountAgainstTheBuyersDailyAllowance) {
  HeadlessClient& seller = enter("gemseller");
  HeadlessClient& buyer = enter("gembuyer");
  onServer([&] {
    serverPlayer(buyer).TeleportTo(ServerWorld::cellOf(serverPlayer(seller)));
    serverPlayer(buyer).coins.set(5000);
  });
  pause();
  Player& s = *seller.player();
  Player& b = *buyer.player();
  const std::int32_t allowance = b.dailycoins();
  ASSERT_GT(allowance, 0);
  // The first entry costs one coin more than the buyer may spend today, the second costs 3. The
  // seller holds ten potions, so both fit on the stall.
  as(seller, [&](Player& me) { MarketCalls::CmdAddItemToMerchant(me, indexOf(me, "Potion1"), 1, 0, allowance + 1); });
  ASSERT_TRUE(until([&] { return s.inventoryMerchant.size() == 1; }));
  pause();
  as(seller, [&](Player& me) { MarketCalls::CmdAddItemToMerchant(me, indexOf(me, "Potion1"), 1, 0, 3); });
  ASSERT_TRUE(until([&] { return s.inventoryMerchant.size() == 2; }));
  Player* seen = nullptr;
  ASSERT_TRUE(until([&] {
    Game::Scope scope(buyer.game());
    seen = Player::FindOnlinePlayer(s.id.get());
    return seen != nullptr && seen->inventoryMerchant.size() == 2;
  }));
  // Reads the entry from the buyer's current view at each call, so the purchase always names the
  // true price and cannot be refused as outdated.
  auto entry = [&](std::size_t i) {
    const ItemMerchant e = seen->inventoryMerchant[i];
    return MarketServerRules::SeenEntry{e.item.hash, e.amount, e.gold, e.coins};
  };
  as(buyer, [&](Player& me) { MarketCalls::CmdBuyItemMerchant(me, 0, s.id.get(), entry(0)); });
  pause();
  EXPECT_EQ(b.coins.get(), 5000) << "more gems than the day allows to give away";
  EXPECT_EQ(s.inventoryMerchant.size(), 2u);
  as(buyer, [&](Player& me) { MarketCalls::CmdBuyItemMerchant(me, 1, s.id.get(), entry(1)); });
  // 5000 - 3 = 4997: the refused purchase cost nothing, and it did not use up any allowance
  // either, as the next check shows.
  ASSERT_TRUE(until([&] { return b.coins.get() == 4997; }));
  EXPECT_TRUE(until([&] { return b.dailycoins() == allowance - 3; })) << "the allowance shrinks by what was paid";
  EXPECT_EQ(s.coins.get(), 3);
}

// The stall place of the world and its NPC, from a headless client's own windows.
class MarketPlaces : public MarketPlay {
 protected:
  // Gives the client's copy of the place, or null while it has none. Tests wait for a non-null
  // result near the NPC before they use it.
  MerchantPlace* placeSeenBy(HeadlessClient& c, std::int32_t index) {
    Game::Scope scope(c.game());
    return MerchantPlace::Find(c.game().scene(), index);
  }
  // The place window as the game's HUD builds it, in this client without screens.
  UIMerchantPlace& window(HeadlessClient& c) {
    // Reuses the window if the scene already has one, so repeated calls do not stack up several.
    // The reference belongs to that client's scene and ends with it.
    Game::Scope scope(c.game());
    std::vector<UIMerchantPlace*> all = c.game().scene().FindObjectsOfType<UIMerchantPlace>();
    return all.empty() ? UIMerchantPlace::Create(c.game().scene()) : *all.front();
  }
  std::optional<MerchantPlaceStore::Rental> rentalOf(std::int64_t characterId) {
    // Looks in the database and not in the server's memory, so an empty result means that no
    // rental is stored for this character.
    for (const MerchantPlaceStore::Rental& r : Store::Open(settings.databasePath.string())->merchantPlaces().list()) {
      if (r.characterId == characterId) return r;
    }
    return std::nullopt;
  }
  void putUp(HeadlessClient& c, const char* item, int amount, std::int64_t gold, std::int64_t gems) {
    // Waits for one more entry than before, so it also works on a stall that already has goods,
    // and ends with a pause so the next command is not throttled. It takes positive goods the
    // player holds; otherwise the wait fails.
    const std::size_t before = c.player()->inventoryMerchant.size();
    as(c, [&](Player& me) { MarketCalls::CmdAddItemToMerchant(me, indexOf(me, item), amount, gold, gems); });
    ASSERT_TRUE(until([&] { return c.player()->inventoryMerchant.size() == before + 1; }));
    pause();
  }
};

TEST_F(MarketPlaces, ARentIsBoundedChargedInGemsOnePlacePerPlayerAndEndsOnTime) {
  HeadlessClient& c = enter("renter");
  Player& p = *c.player();
  onServer([&] { serverPlayer(c).coins.set(100); });
  pause();

  // Beside the NPC: the window opens on the free place with 1 hour, and without goods on the
  // stall it cannot rent.
  besideNpc(c, "Stall Merchant");
  ASSERT_TRUE(until([&] { return placeSeenBy(c, 0) != nullptr; }));
  UIMerchantPlace& w = window(c);
  as(c, [&](Player&) { w.Open(0); });
  ASSERT_TRUE(w.rentOpen());
  EXPECT_EQ(w.hours(), 1);
  EXPECT_FALSE(w.rentButton->interactable) << "nothing on the stall, nothing to show";
  as(c, [&](Player&) { w.Close(); });
  putUp(c, "Potion1", 2, 50, 0);
  // Opening starts again at one hour, so four steps make five. At 2 gems an hour that is the 10
  // gems shown below.
  as(c, [&](Player&) {
    w.Open(0);
    for (int i = 0; i < 4; ++i) w.MoreHours();
  });
  frame();
  EXPECT_TRUE(w.rentButton->interactable);
  EXPECT_EQ(w.hoursText->text, "5h");
  EXPECT_EQ(w.priceText->text, "10 gems");

  // Hours out of range, from a client that skips the window: nothing is charged.
  for (std::int32_t hours : {0, -5, MerchantPlace::kMaxHours + 1, INT32_MAX, INT32_MIN}) {
    as(c, [&](Player& me) { MarketCalls::CmdBuyMerchantPlace(me, 0, hours); });
    pause();
    EXPECT_EQ(p.coins.get(), 100) << hours << " hours";
    EXPECT_TRUE(placeSeenBy(c, 0)->Free()) << hours << " hours";
  }
  // With 9 gems the window sends nothing.
  onServer([&] { serverPlayer(c).coins.set(9); });
  ASSERT_TRUE(until([&] { return p.coins.get() == 9; }));
  as(c, [&](Player&) { w.Rent(); });
  pause();
  EXPECT_TRUE(placeSeenBy(c, 0)->Free());
  EXPECT_FALSE(rentalOf(serverPlayer(c).characterId()));

  onServer([&] { serverPlayer(c).coins.set(100); });
  ASSERT_TRUE(until([&] { return p.coins.get() == 100; }));
  // The server's clock is read before and after the rent, because the exact second of the
  // settlement is unknown. The stored end must lie five hours, 18000 seconds, after some moment in
  // between.
  const std::int64_t before = server->market().now();
  as(c, [&](Player&) { w.Rent(); });
  ASSERT_TRUE(until([&] { return !placeSeenBy(c, 0)->Free(); }));
  EXPECT_TRUE(until([&] { return p.coins.get() == 90; })) << "5 hours at 2 gems";
  MerchantPlace& place = *placeSeenBy(c, 0);
  EXPECT_EQ(place.namePlayer.get(), nameOf(c));
  EXPECT_EQ(place.playerId.get(), p.id.get());
  ASSERT_TRUE(until([&] { return place.inventoryMerchant.size() == 1; }));
  EXPECT_TRUE(until([&] { return w.visitOpen(); })) << "the rented place shows its goods";
  const std::optional<MerchantPlaceStore::Rental> rental = rentalOf(serverPlayer(c).characterId());
  ASSERT_TRUE(rental);
  EXPECT_GE(rental->ends, before + 5 * 3600);
  EXPECT_LE(rental->ends, server->market().now() + 5 * 3600);
  EXPECT_EQ(stored(nameOf(c)).coins, 90) << "the rent is paid in the same settlement";

  // One place per player, and a place has one renter.
  pause();
  // The renter moves to the second NPC and still has goods and gems, so the refusal can be put
  // down to the place already rented.
  besideNpc(c, "Stall Merchant 2");
  pause();
  as(c, [&](Player& me) { MarketCalls::CmdBuyMerchantPlace(me, 1, 1); });
  pause();
  EXPECT_EQ(p.coins.get(), 90) << "a second place";
  HeadlessClient& other = enter("latecomer");
  onServer([&] { serverPlayer(other).coins.set(100); });
  besideNpc(other, "Stall Merchant");
  pause();
  // The latecomer gets goods, gems and the right position first, so that the place being taken is
  // the one obstacle left.
  putUp(other, "Potion1", 1, 10, 0);
  as(other, [&](Player& me) { MarketCalls::CmdBuyMerchantPlace(me, 0, 1); });
  pause();
  EXPECT_EQ(other.player()->coins.get(), 100) << "a place taken";

  // Kept across a restart; freed at its end, the goods staying on the renter's stall.
  restart();
  // The place is looked up anew, since the earlier reference died with the old client. The rental
  // value was copied and stays usable.
  HeadlessClient& again = enter("renter");
  besideNpc(again, "Stall Merchant");
  ASSERT_TRUE(until([&] { return placeSeenBy(again, 0) != nullptr && !placeSeenBy(again, 0)->Free(); }));
  EXPECT_TRUE(until([&] { return placeSeenBy(again, 0)->inventoryMerchant.size() == 1; }));
  // The remaining time is measured on the client's own view of the server clock. It may have
  // shrunk by up to two minutes for the steps since the rent, and one second is allowed the other
  // way for rounding.
  const double left = placeSeenBy(again, 0)->finishTime.get() - placeSeenBy(again, 0)->serverTime();
  EXPECT_GT(left, 5 * 3600 - 120);
  EXPECT_LE(left, 5 * 3600 + 1);
  onServer([&] {
    // The end is inclusive: one second earlier nothing happens, at the stored second itself the
    // place is freed.
    EXPECT_EQ(server->market().places().Expire(rental->ends - 1), 0) << "not yet";
    EXPECT_EQ(server->market().places().Expire(rental->ends), 1);
  });
  ASSERT_TRUE(until([&] { return placeSeenBy(again, 0)->Free(); }));
  EXPECT_EQ(placeSeenBy(again, 0)->inventoryMerchant.size(), 0u);
  // The place showed the renter's stall and did not own the goods, so freeing it clears the
  // place's list and leaves the entry with the player.
  EXPECT_EQ(again.player()->inventoryMerchant.size(), 1u);
  EXPECT_FALSE(rentalOf(serverPlayer(again).characterId()));
}

TEST_F(MarketPlaces, APlaceSellsEachStallEntryOnceAndPaysAnAbsentRenterByDelivery) {
  HeadlessClient& seller = enter("stallholder");
  onServer([&] { serverPlayer(seller).coins.set(10); });
  besideNpc(seller, "Stall Merchant");
  pause();
  const std::int64_t huge = 5000000000LL;  // past 32 bits
  // Two entries of the same item but different amounts and prices. Once the first is sold the
  // second moves to index 0, which the outdated purchase below depends on.
  putUp(seller, "Potion1", 2, 100, 0);
  putUp(seller, "Potion1", 3, huge, 0);
  as(seller, [&](Player& me) { MarketCalls::CmdBuyMerchantPlace(me, 0, 1); });
  ASSERT_TRUE(until([&] { return seller.player()->coins.get() == 8; }));
  // These are copied out now because the seller's client is destroyed later in the test, while the
  // place and the store still have to be addressed by them.
  const std::int64_t sellerId = serverPlayer(seller).characterId();
  const std::uint32_t renter = seller.player()->id.get();
  const std::string sellerName = nameOf(seller);

  HeadlessClient& buyer = enter("visitor");
  HeadlessClient& rival = enter("rival");
  for (HeadlessClient* b : {&buyer, &rival}) {
    onServer([&] { serverPlayer(*b).setGold(2 * huge); });
    besideNpc(*b, "Stall Merchant");
  }
  pause();
  ASSERT_TRUE(until([&] {
    MerchantPlace* p = placeSeenBy(buyer, 0);
    return p != nullptr && p->inventoryMerchant.size() == 2;
  }));
  auto seen = [&](HeadlessClient& c, std::size_t i) {
    const ItemMerchant e = placeSeenBy(c, 0)->inventoryMerchant[i];
    return MarketServerRules::SeenEntry{e.item.hash, e.amount, e.gold, e.coins};
  };

  // The renter online is paid at once; a stale look at the entries buys nothing.
  const std::int64_t sellerGold = seller.player()->gold();
  const MarketServerRules::SeenEntry first = seen(buyer, 0);
  // The renter's own attempt goes out ahead of the buyer's. Were it accepted, the entry would be
  // gone before the buyer got it and the potions would not reach 12.
  as(seller, [&](Player& me) { MarketCalls::CmdBuyItemMerchantPlace(me, 0, renter, first); });
  as(buyer, [&](Player& me) { MarketCalls::CmdBuyItemMerchantPlace(me, 0, renter, first); });
  ASSERT_TRUE(until([&] { return held(*buyer.player(), "Potion1") == 12; }));
  EXPECT_TRUE(until([&] { return seller.player()->gold() == sellerGold + 100; })) << "not bought by its renter";
  EXPECT_EQ(seller.player()->inventoryMerchant.size(), 1u) << "sold from the renter's own stall";
  ASSERT_TRUE(until([&] { return placeSeenBy(buyer, 0)->inventoryMerchant.size() == 1; }));
  pause();
  // The request still describes two potions for 100, while index 0 now holds three for a far
  // higher price. Matching by index alone would charge the buyer for something never seen.
  as(buyer, [&](Player& me) { MarketCalls::CmdBuyItemMerchantPlace(me, 0, renter, first); });
  pause();
  EXPECT_EQ(held(*buyer.player(), "Potion1"), 12) << "the entry at index 0 is another now";

  // Away, the renter still sells; two buyers at once get one stack between them.
  clients.erase("stallholder");
  ASSERT_TRUE(until([&] { return server->market().Online(sellerId) == nullptr; }));
  const MarketServerRules::SeenEntry dear = seen(buyer, 0);
  // No frame runs between the two commands, so both name the same entry before either buyer can
  // see it sold.
  as(buyer, [&](Player& me) { MarketCalls::CmdBuyItemMerchantPlace(me, 0, renter, dear); });
  as(rival, [&](Player& me) { MarketCalls::CmdBuyItemMerchantPlace(me, 0, renter, dear); });
  ASSERT_TRUE(until([&] { return placeSeenBy(buyer, 0)->inventoryMerchant.size() == 0; }));
  pause();
  // Which of the two wins is left open, so the test adds both up: the buyer's 12, the rival's
  // starting 10 and the stack of 3 make 25. A double sale would make 28.
  const std::int64_t bought = held(*buyer.player(), "Potion1") + held(*rival.player(), "Potion1");
  EXPECT_EQ(bought, 12 + 3 + 10) << "one stack of 3, sold once";
  // Together they began with four times the large price. The first purchase took 100 and the
  // second took the large price once, so a loser who was charged anyway would show here.
  EXPECT_EQ(buyer.player()->gold() + rival.player()->gold(), 4 * huge - 100 - huge);
  const CharacterRecord away = stored(sellerName);
  EXPECT_TRUE(away.stall.empty());
  ASSERT_EQ(away.deliveries.size(), 1u);
  EXPECT_EQ(away.deliveries[0].gold, huge) << "the whole price, in 64 bits";

  // Back in the world, the proceeds wait in the box.
  HeadlessClient& back = enter("stallholder");
  ASSERT_TRUE(until([&] { return back.player()->syncToOwner()->itemDelivery.size() == 1; }));
  EXPECT_EQ(back.player()->syncToOwner()->itemDelivery[0].gold, huge);
}

}  // namespace
