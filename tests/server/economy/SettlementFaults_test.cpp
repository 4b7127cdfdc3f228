// Storage failing at every statement of a settlement (a statement refused, the commit refused as
// on a full disk): the settlement rolls back whole, and what the players hold in the world equals
// what is stored. Players, shop and rules are the server's own, on a store whose connection can
// be told to fail.
#include <gtest/gtest.h>

#include <functional>

#include "../TempDir.hpp"
#include "data/ScriptableItem.hpp"
#include "economy/EconomyRegistry.hpp"
#include "economy/EconomyServerRules.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "netcode/MemoryServerTransport.hpp"
#include "netcode/NetworkServer.hpp"
#include "platform/LocalInAppStore.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "server/CharacterCommits.hpp"
#include "server/ServerPlayer.hpp"
#include "server/ServerTemplates.hpp"
#include "server/economy/NpcEconomySetup.hpp"
#include "server/economy/ServerEconomy.hpp"
#include "server/store/DatabaseError.hpp"
#include "server/store/SqliteConnection.hpp"
#include "server/store/Store.hpp"
#include "social/SocialRegistry.hpp"
#include "world/Npc.hpp"
#include "world/WorldTemplates.hpp"

using namespace tessera;

namespace {

// Shared by the store that issues the receipts and the economy that checks them; with two
// different keys the genuine ones would be refused too.
constexpr const char* kKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// Fails the n-th statement from the moment it is armed, or the next commit.
class FaultyConnection : public SqliteConnection {
 public:
  using SqliteConnection::SqliteConnection;
  // Counts on from the opening of the connection, so whoever arms failAt must set it back to 0
  // first.
  int statements = 0;
  int failAt = 0;  // 0: never
  bool failCommit = false;

 protected:
  SqlRows run(std::string_view sql, std::span<const SqlArg> args) override {
    // The increment sits in the condition while armed and on the next line otherwise, so a
    // statement counts once either way. Comparing for equality makes just one statement fail: with
    // failAt = 3 the third throws and the fourth runs, which leaves the connection usable for what
    // follows the failure.
    if (failAt > 0 && ++statements == failAt) throw DatabaseError("injected: the statement failed");
    if (failAt == 0) ++statements;
    return SqliteConnection::run(sql, args);
  }
  void commitWrite() override {
    if (failCommit) {
      // Cleared before throwing, so one commit fails and later ones go through. The base commit is
      // not reached, so the transaction is still open for the caller to roll back.
      failCommit = false;
      throw DatabaseError("injected: database or disk is full");
    }
    SqliteConnection::commitWrite();
  }
};

// Keeps the receipt of the latest purchase; the other callbacks have nothing to do here.
struct Receipts : StoreListener {
  std::string last;
  void OnInitialized(const std::vector<StoreProduct>&) override {}
  void OnInitializeFailed(InitializationFailureReason) override {}
  PurchaseProcessingResult ProcessPurchase(const StorePurchase& p) override {
    last = p.receipt;
    return PurchaseProcessingResult::Complete;
  }
  void OnPurchaseFailed(const StoreProduct&, PurchaseFailureReason) override {}
};

// Buys the product from a local store and returns its receipt. Each request is followed by a Poll
// so that its callback arrives before the next step. The string stays empty if ProcessPurchase is
// not called.
std::string signedReceipt(const char* product) {
  LocalInAppStore store({.receiptKeyHex = kKey});
  Receipts r;
  store.Initialize({{product, ProductType::Consumable}}, r);
  store.Poll();
  store.InitiatePurchase(product);
  store.Poll();
  return r.last;
}

// Two players beside a shop, in a Game of the server with the real economy.
class World {
 public:
  // Shuts the network down in the destructor's body, while all members still exist. They then go
  // in reverse order of declaration: the store first, the game after it, and the folder with the
  // database file last.
  ~World() {
    Game::Scope scope(game);
    NetworkServer::Of(game).Shutdown();
  }
  World() {
    // Ends with the constructor, so a test has to open a scope of its own before it works with the
    // game.
    Game::Scope scope(game);
    game.setServerActive(true);
    EXPECT_TRUE(NetworkServer::Of(game).Listen(std::make_unique<MemoryServerTransport>(), "127.0.0.1", 0));
    auto c = std::make_unique<FaultyConnection>(dir.file("world.db"));
    // Taken before the connection moves into the store, which owns it from then on; the pointer is
    // good as long as the store lives.
    connection = c.get();
    store = std::make_unique<Store>(std::move(c));
    // The clock given here stands still, so save times do not differ between runs.
    game.emplaceService<CharacterCommits>(game, *store, [] { return std::int64_t{1700000000}; });
    economy = &game.emplaceService<ServerEconomy>(game, ServerEconomy::Settings{kKey});
    // Searches the list at the time of the call, so the players added further down are found as
    // well. Trades name their partner by this id.
    SocialRegistry::of(game).findPlayer = [this](std::uint32_t id) -> Player* {
      for (ServerPlayer* p : players) {
        if (p->id.get() == id) return p;
      }
      return nullptr;
    };
    WorldTemplates::Register(game.scene());
    game.scene().templates().Register({ServerTemplates::kPlayer, ServerTemplates::kPlayerAsset, ServerTemplates::BuildPlayer<ServerPlayer>});
    GameObject* n = game.scene().Instantiate(WorldTemplates::kNpc, Vector3(5.5f, 5.5f, 0.0f));
    n->setName("Merchant");
    shop = n->GetComponent<Npc>();
    NpcEconomySetup::Apply(*shop);
    // Spawned, so that a target can name it.
    NetworkServer::Of(game).Spawn(*n);
    for (int i = 0; i < 2; ++i) {
      const auto account = store->accounts().create("account" + std::to_string(i), AccountKind::Guest, 1);
      const auto record = store->characters().create(account->id, "Hero" + std::to_string(account->id), 1);
      GameObject* o = game.scene().Instantiate(ServerTemplates::kPlayer, Vector3(5.5f, 6.5f, 0.0f));
      NetworkServer::Of(game).Spawn(*o);
      auto* p = o->GetComponent<ServerPlayer>();
      // The first player stands at (5.5, 6.5) and the second at (5.5, 7.5), close to the shop at
      // (5.5, 5.5).
      p->load(*record, {5.5f, 6.5f + static_cast<float>(i)});
      p->setState("IDLE");
      p->setGold(1000);
      p->coins.set(500);
      players.push_back(p);
      // Stores the gold and coins set above, so that the world and the store agree before a test
      // starts.
      EXPECT_TRUE(CharacterCommits::of(game)->commit(*p));
    }
  }

  EconomyServerRules& rules() { return *economy; }
  // What the store holds of each player's valuables, and what the world holds.
  struct Valuables {
    std::vector<StoredItemSlot> inventory;
    std::int64_t gold = 0, coins = 0;
    std::int32_t craftHash = 0;
    std::string name;
    // Compares all fields. A new one must also be filled in stored() and live(), which both list
    // the values in the order declared here.
    bool operator==(const Valuables&) const = default;
  };
  // Reads from the database through the faulty connection, so it counts as statements too and must
  // not be called while a failure is armed.
  Valuables stored(int i) {
    const auto r = store->characters().load(players[static_cast<std::size_t>(i)]->characterId());
    return {r->inventory, r->gold, r->coins, r->craft.itemHash, r->name};
  }
  Valuables live(int i) {
    const CharacterRecord r = players[static_cast<std::size_t>(i)]->record();
    // The name comes from what is shown in the world and not from the record, so a rename that was
    // rolled back in only one place is noticed.
    return {r.inventory, r.gold, r.coins, r.craft.itemHash, players[static_cast<std::size_t>(i)]->nameShow.get()};
  }
  void pass(double seconds) { game.clock().Advance(seconds); }

  ::TempDir dir;
  Game game{GameOptions{.name = "server"}};
  FaultyConnection* connection = nullptr;
  std::unique_ptr<Store> store;
  ServerEconomy* economy = nullptr;
  Npc* shop = nullptr;
  std::vector<ServerPlayer*> players;
};

// First slot that holds the item, or -1 if the player has none. Slots with amount 0 are passed
// over whatever hash they carry. The name must be that of a known item, as the result of Find is
// used unchecked.
int indexOf(const Player& p, const char* name) {
  const ScriptableItem* data = ScriptableItem::Find(std::string_view(name));
  for (std::size_t i = 0; i < p.inventory.size(); ++i) {
    if (p.inventory[i].amount > 0 && p.inventory[i].item.hash == Item(*data).hash) return static_cast<int>(i);
  }
  return -1;
}

// One settlement to be broken at each of its statements. Both functions run again in a new World
// for every failure, so they must not keep anything between calls.
struct Exchange {
  const char* name;
  std::function<void(World&)> prepare;  // before the counting starts
  std::function<void(World&)> run;
};

const Exchange kExchanges[] = {
    {"a purchase", [](World& w) { w.players[0]->setTarget(w.shop); },
     [](World& w) { w.rules().BuyItem(*w.players[0], 0, 5); }},
    {"a sale", [](World& w) { w.players[0]->setTarget(w.shop); },
     [](World& w) { w.rules().SellItem(*w.players[0], indexOf(*w.players[0], "Potion1"), 4); }},
    {"a store receipt", [](World&) {}, [](World& w) { w.rules().ReceiptFromTransaction(*w.players[0], signedReceipt("com.mmo.tiny")); }},
    {"a rename", [](World&) {}, [](World& w) { w.rules().Rename(*w.players[0], "Newcomer"); }},
    {"a trade",
     [](World& w) {
       ServerPlayer& a = *w.players[0];
       ServerPlayer& b = *w.players[1];
       w.rules().TradeRequestSend(a, b.id.get());
       w.rules().TradeRequestAccept(b);
       // Both players take the state the economy gives them for the requested trade before they
       // offer anything. The result is used unchecked, so a state must be returned.
       for (ServerPlayer* p : w.players) p->setState(*w.economy->UpdatePlayer(*p));
       w.rules().TradeOfferItemInventory(a, indexOf(a, "Potion1"), 3);
       w.rules().TradeOfferItemInventory(b, indexOf(b, "Sword1"), 1);
       w.rules().TradeOfferGold(a, 100);
       w.rules().TradeOfferGem(b, 20);
       w.rules().TradeOfferLock(a);
       w.rules().TradeOfferLock(b);
       // Only the first of the two acceptances. The second settles the trade and is left to run,
       // so that its statements are the ones counted and failed.
       w.rules().TradeOfferAccept(a);
     },
     [](World& w) { w.rules().TradeOfferAccept(*w.players[1]); }},
};

// Runs each exchange once undisturbed to count its statements, then once more for every possible
// failure. With 4 statements that makes five further worlds: k = 1 to 4 fail that statement, and k
// = 5 fails the commit.
TEST(SettlementFaults, EveryStatementOfEverySettlementFailingRollsItBackWhole) {
  for (const Exchange& e : kExchanges) {
    // How many statements the settlement runs when nothing fails, and that it changes something.
    int statements = 0;
    {
      World w;
      Game::Scope scope(w.game);
      e.prepare(w);
      w.pass(1.0);
      const World::Valuables before = w.stored(0);
      // Read after stored(), whose own statements would otherwise be counted as part of the
      // settlement.
      const int start = w.connection->statements;
      e.run(w);
      statements = w.connection->statements - start;
      ASSERT_GT(statements, 0) << e.name;
      // Without this, an exchange that was refused from the start would pass every rollback check
      // below.
      ASSERT_NE(w.stored(0), before) << e.name << ": the exchange happens when nothing fails";
      EXPECT_EQ(w.live(0), w.stored(0)) << e.name;
    }
    for (int k = 1; k <= statements + 1; ++k) {
      World w;
      Game::Scope scope(w.game);
      e.prepare(w);
      w.pass(1.0);
      // Both players are read before the failure is armed, or the reading itself would use up the
      // count.
      const World::Valuables before0 = w.stored(0);
      const World::Valuables before1 = w.stored(1);
      if (k <= statements) {
        // Setting up the world has already run statements, so the count starts again for k to mean
        // the k-th of the settlement.
        w.connection->statements = 0;
        w.connection->failAt = k;
      } else {
        w.connection->failCommit = true;  // the disk is full when the transaction commits
      }
      // Nothing here catches the DatabaseError, so the rules have to handle it themselves.
      e.run(w);
      // Disarmed before reading back, in case the exchange ended before statement k.
      w.connection->failAt = 0;
      EXPECT_EQ(w.stored(0), before0) << e.name << ", failing at statement " << k << ": nothing is stored";
      EXPECT_EQ(w.stored(1), before1) << e.name << ", failing at statement " << k;
      EXPECT_EQ(w.live(0), w.stored(0)) << e.name << ", failing at statement " << k << ": the world equals the store";
      EXPECT_EQ(w.live(1), w.stored(1)) << e.name << ", failing at statement " << k;
    }
  }
}

TEST(SettlementFaults, AReceiptIsCreditedOnceAndAForgedOneNever) {
  World w;
  Game::Scope scope(w.game);
  ServerPlayer& p = *w.players[0];
  const std::string receipt = signedReceipt("com.mmo.pouch");
  w.rules().ReceiptFromTransaction(p, receipt);
  EXPECT_EQ(p.coins.get(), 500 + 2500);
  w.pass(1.0);
  w.rules().ReceiptFromTransaction(p, receipt);
  EXPECT_EQ(p.coins.get(), 3000) << "a replayed receipt is refused";
  w.pass(1.0);
  std::string forged = receipt;
  // Both product names have 13 characters, so the receipt keeps its length and layout and only the
  // product differs.
  forged.replace(forged.find("com.mmo.pouch"), 13, "com.mmo.chest");
  w.rules().ReceiptFromTransaction(p, forged);
  EXPECT_EQ(p.coins.get(), 3000) << "a receipt whose product was changed fails its check";
  EXPECT_EQ(w.stored(0).coins, 3000);
}

// A receipt whose credit the store could not write is not reported done, so the client keeps it
// and hands it in again; once credited, every later hand-in is done with and credits nothing.
TEST(SettlementFaults, AReceiptTheStoreFailedToCreditStaysWithTheClientUntilCredited) {
  World w;
  Game::Scope scope(w.game);
  ServerPlayer& p = *w.players[0];
  const std::string receipt = signedReceipt("com.mmo.tiny");
  struct HandIn {
    const char* what;
    bool diskFull;
    bool credited;
    bool done;  // the client may forget the receipt
    std::int64_t coins;
  };
  // The steps share one world and one receipt, so their order matters: the second credits what the
  // first could not, and the third meets a receipt already used.
  const HandIn steps[] = {
      {"the disk is full", true, false, false, 500},
      {"handed in again", false, true, true, 500 + 550},
      {"a replay", false, false, true, 500 + 550},
  };
  for (const HandIn& k : steps) {
    w.pass(1.0);
    // Set on every step, so a flag the step before did not use up cannot reach this one.
    w.connection->failCommit = k.diskFull;
    // New for each step: it stays empty unless CreditReceipt fills it, and that is how the test
    // sees that the receipt is done with. A replay fills it although it credits nothing.
    std::string id;
    EXPECT_EQ(w.economy->gems().CreditReceipt(p, receipt, id), k.credited) << k.what;
    EXPECT_EQ(!id.empty(), k.done) << k.what;
    EXPECT_EQ(p.coins.get(), k.coins) << k.what;
    EXPECT_EQ(w.stored(0).coins, k.coins) << k.what;
  }
}

}  // namespace
