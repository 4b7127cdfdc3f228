// The real tessera-server killed with SIGKILL at random moments while two players trade and one
// hands in store receipts (new ones and replays), and, beside the auctioneer, one sells from its
// stall and the other buys there and at the auction house while listings run out: after every
// kill the database passes its integrity check, every item and every coin of gold is still there
// exactly once (in a pack, a bank, a stall, a listing or a delivery box), and the gems held are
// exactly those of the receipts the store recorded as credited, so the settlement in flight is
// whole or absent. TESSERA_ECONOMY_KILLS sets the number of kills (the soak runs 60).
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "../HeadlessClient.hpp"
#include "economy/EconomyCommands.hpp"
#include "economy/MarketCalls.hpp"
#include "economy/MarketRegistry.hpp"
#include "netcode/NetworkClient.hpp"
#include "platform/LocalInAppStore.hpp"
#include "player/Player.hpp"
#include "server/store/Settlement.hpp"
#include "server/TempDir.hpp"
#include "server/store/Store.hpp"

using namespace tessera;
using namespace std::chrono_literals;

namespace {

constexpr const char* kKey = "8899aabbccddeeff00112233445566778899aabbccddeeff0011223344556677";
const std::string kServer = std::string(TESSERA_BINARY_DIR) + "/apps/tessera-server";

int freePort(int type) {
  static std::mt19937 random(static_cast<unsigned>(getpid()) * 104729u);
  for (;;) {
    const int port = 20000 + static_cast<int>(random() % 12000);
    const int sock = socket(AF_INET, type, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool free = bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    close(sock);
    if (free) return port;
  }
}

pid_t startServer(const ::TempDir& dir, int tcp) {
  std::vector<std::string> args = {kServer, "--http-port", std::to_string(freePort(SOCK_STREAM)), "--tcp-port",
                                   std::to_string(tcp), "--enet-port", std::to_string(freePort(SOCK_DGRAM)), "--database",
                                   dir.file("world.db").string(), "--secrets", dir.file("secrets.json").string()};
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(dir.file("server.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    dup2(out, 1);
    dup2(out, 2);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(kServer.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

struct ReceiptSource : StoreListener {
  LocalInAppStore store{{.receiptKeyHex = kKey}};
  std::vector<std::string> made;
  ReceiptSource() {
    std::vector<StoreProductDefinition> products;
    for (std::string_view id : InAppStore::kGemProductIds) products.push_back({std::string(id), ProductType::Consumable});
    store.Initialize(products, *this);
    store.Poll();
  }
  std::string next(std::mt19937& rng) {
    store.InitiatePurchase(InAppStore::kGemProductIds[rng() % 2]);
    store.Poll();
    return made.back();
  }
  void OnInitialized(const std::vector<StoreProduct>&) override {}
  void OnInitializeFailed(InitializationFailureReason) override {}
  PurchaseProcessingResult ProcessPurchase(const StorePurchase& p) override {
    made.push_back(p.receipt);
    return PurchaseProcessingResult::Complete;
  }
  void OnPurchaseFailed(const StoreProduct&, PurchaseFailureReason) override {}
};

// What the two characters hold together, read from the store after a kill.
struct Totals {
  std::map<std::int32_t, std::int64_t> items;
  std::int64_t gold = 0;
  std::int64_t gems = 0;
  std::int64_t credited = 0;  // gems of the receipts the store recorded
  bool operator==(const Totals&) const = default;
};

Totals totals(const std::filesystem::path& db, std::string& integrity) {
  auto store = Store::Open(db.string());
  integrity = store->connection().query("PRAGMA integrity_check").text(0, 0);
  Totals t;
  SqlRows ids = store->connection().query("SELECT id FROM characters");
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto r = store->characters().load(ids.int64(i, 0));
    for (const auto* list : {&r->inventory, &r->equipment, &r->bank}) {
      for (const StoredItemSlot& s : *list) {
        if (s.amount > 0) t.items[s.itemHash] += s.amount;
      }
    }
    for (const StoredStallEntry& e : r->stall) t.items[e.item.itemHash] += e.item.amount;
    for (const StoredDelivery& d : r->deliveries) {
      if (d.item.amount > 0) t.items[d.item.itemHash] += d.item.amount;
      t.gold += d.gold;
      t.gems += d.coins;
    }
    t.gold += r->gold + r->goldBank;
    t.gems += r->coins;
  }
  for (const StoredListing& l : store->auctions().list()) t.items[l.item.itemHash] += l.item.amount;
  SqlRows credited = store->connection().query("SELECT COALESCE(SUM(gems), 0) FROM store_receipts");
  t.credited = credited.int64(0, 0);
  return t;
}

// The character of an account (each of the two has one).
std::optional<CharacterRecord> characterOf(Store& store, const char* account) {
  const std::optional<Account> a = store.accounts().findByName(account);
  if (!a) return std::nullopt;
  const std::vector<std::int64_t> ids = store.characters().listForAccount(a->id);
  return ids.empty() ? std::nullopt : store.characters().load(ids.front());
}

// Beside the auctioneer (the village's, on the road below it), in sight of each other.
constexpr float kAnnX = 23.5f, kBobX = 24.5f, kMarketY = 44.5f;

// Between two runs of the server: both characters wait beside the auctioneer, and two of Ann's
// stacks go up at the auction house, one for a while and one already over (the server ends it
// into her delivery box on its first second). Moved, not made: one settlement, as the server's.
void setUpMarket(const std::filesystem::path& db, std::mt19937& rng) {
  auto store = Store::Open(db.string());
  auto ann = characterOf(*store, "ann");
  auto bob = characterOf(*store, "bob");
  ASSERT_TRUE(ann && bob);
  ann->positionX = kAnnX;
  bob->positionX = kBobX;
  ann->positionY = bob->positionY = kMarketY;
  Settlement s;
  s.characters = {&*ann, &*bob};
  for (std::int64_t ends : {std::int64_t{4000000000}, std::int64_t{1}}) {
    std::vector<std::size_t> filled;
    for (std::size_t i = 0; i < ann->inventory.size(); ++i) {
      if (ann->inventory[i].amount > 0) filled.push_back(i);
    }
    if (filled.empty()) break;
    StoredItemSlot& slot = ann->inventory[filled[rng() % filled.size()]];
    StoredListing l;
    l.sellerId = ann->id;
    l.sellerName = ann->name;
    l.item = slot;
    l.price = 10 + static_cast<std::int64_t>(rng() % 90);
    l.ends = ends;
    s.listings.push_back(l);
    slot = StoredItemSlot{};
  }
  ASSERT_TRUE(store->settle(s, 1));
}

// Ann puts stacks on her stall at a few gems and takes some back; Bob buys them as he sees them,
// and buys what the auction house lists.
void market(test::HeadlessClient& ann, test::HeadlessClient& bob, std::mt19937& rng, int step) {
  Player* a = ann.player();
  Player* b = bob.player();
  if (a == nullptr || b == nullptr) return;
  {
    Game::Scope sa(ann.game());
    if (step % 7 == 0) {
      for (std::size_t i = 0; i < a->inventory.size(); ++i) {
        if (a->inventory[i].amount > 0 && rng() % 3 == 0) {
          MarketCalls::CmdAddItemToMerchant(*a, static_cast<std::int32_t>(i), 1 + static_cast<std::int32_t>(rng() % a->inventory[i].amount),
                                            0, 1 + static_cast<std::int64_t>(rng() % 3));
          break;
        }
      }
    }
    if (step % 29 == 0 && a->inventoryMerchant.size() > 0) MarketCalls::CmdRemoveItemMerchant(*a, 0);
  }
  Game::Scope sb(bob.game());
  if (step % 5 == 0) {
    if (Player* seen = Player::FindOnlinePlayer(a->id.get()); seen != nullptr && seen->inventoryMerchant.size() > 0) {
      const ItemMerchant& e = seen->inventoryMerchant[0];
      MarketCalls::CmdBuyItemMerchant(*b, 0, seen->id.get(), {e.item.hash, e.amount, e.gold, e.coins});
    }
  }
  if (step % 11 == 0) MarketCalls::CmdAuctionHouseItems(*b);
  if (step % 11 == 6) {
    for (const ItemAuctionHouse& l : MarketRegistry::of(bob.game()).auctionListings) {
      if (l.owner != b->nameShow.get()) {
        MarketCalls::CmdBuyItemAuctionHouse(*b, l.id);
        break;
      }
    }
  }
}

int killsWanted() {
  const char* v = std::getenv("TESSERA_ECONOMY_KILLS");
  return v != nullptr && std::atoi(v) > 0 ? std::atoi(v) : 6;
}

// Plays until the time is up: receipts handed in (sometimes twice) and either invitations,
// offers, locks and acceptances in a loop, or the market (a trade keeps the market closed).
void play(test::HeadlessClient& ann, test::HeadlessClient& bob, ReceiptSource& receipts, std::mt19937& rng, double seconds,
          bool trade) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int step = 0;
  while (std::chrono::steady_clock::now() < end) {
    ann.tick(0.05);
    bob.tick(0.05);
    Player* a = ann.player();
    Player* b = bob.player();
    if (a == nullptr || b == nullptr) continue;
    ++step;
    if (!trade) market(ann, bob, rng, step);
    Game::Scope sa(ann.game());
    if (step % 7 == 0) {
      const std::string r = receipts.next(rng);
      a->CmdReceiptFromTransaction(r);
      if (rng() % 3 == 0) a->CmdReceiptFromTransaction(r);
    }
    if (!trade) {
      std::this_thread::sleep_for(5ms);
      continue;
    }
    if (a->state() != "TRADING") {
      if (step % 5 == 0) EconomyCommands::CmdTradeRequestSend(*a, b->id.get());
      Game::Scope sb(bob.game());
      if (b->tradeRequestFrom.get() == a->id.get()) EconomyCommands::CmdTradeRequestAccept(*b);
      continue;
    }
    auto offerSome = [&](Player& p) {
      for (std::size_t i = 0; i < p.inventory.size(); ++i) {
        if (p.inventory[i].amount > 0 && rng() % 4 == 0) {
          EconomyCommands::CmdTradeOfferItemInventory(p, static_cast<std::int32_t>(i),
                                                      1 + static_cast<std::int32_t>(rng() % p.inventory[i].amount));
          return;
        }
      }
    };
    switch (step % 12) {
      case 1: offerSome(*a); break;
      case 2: { Game::Scope sb(bob.game()); offerSome(*b); } break;
      case 3: EconomyCommands::CmdTradeOfferGem(*a, static_cast<std::int64_t>(rng() % 50)); break;
      case 5: EconomyCommands::CmdTradeOfferLock(*a); break;
      case 6: { Game::Scope sb(bob.game()); EconomyCommands::CmdTradeOfferLock(*b); } break;
      case 8: EconomyCommands::CmdTradeOfferAccept(*a); break;
      case 10: { Game::Scope sb(bob.game()); EconomyCommands::CmdTradeOfferAccept(*b); } break;
      default: break;
    }
    std::this_thread::sleep_for(5ms);
  }
}

TEST(EconomyCrash, KilledMidTradeAndMidPurchaseTheStoreKeepsEveryItemOnceAndEachSettlementWhole) {
  ::TempDir dir;
  std::ofstream(dir.file("secrets.json")) << "{\"identityKey\": \"" << kKey << "\"}\n";
  std::filesystem::permissions(dir.file("secrets.json"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ReceiptSource receipts;
  std::mt19937 rng(11);
  std::optional<Totals> first;
  Totals last;
  const int kills = killsWanted();
  // Round 0 ends with a clean stop, which writes both new characters whole: the holdings to keep.
  for (int round = 0; round <= kills; ++round) {
    const int tcp = freePort(SOCK_STREAM);
    const pid_t server = startServer(dir, tcp);
    ASSERT_GT(server, 0);
    // The server takes a moment to listen: one connection per client once the port answers (a
    // second connect on a client whose first one is still on its way would replace its
    // authenticator under the answer).
    bool listening = false;
    for (int attempt = 0; attempt < 400 && !listening; ++attempt) {
      std::this_thread::sleep_for(25ms);
      const int sock = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      addr.sin_port = htons(static_cast<std::uint16_t>(tcp));
      listening = ::connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
      close(sock);
    }
    ASSERT_TRUE(listening) << "round " << round;
    test::HeadlessClient ann({.account = "ann"});
    test::HeadlessClient bob({.account = "bob"});
    ASSERT_TRUE(ann.connect(static_cast<std::uint16_t>(tcp)));
    ASSERT_TRUE(bob.connect(static_cast<std::uint16_t>(tcp)));
    bool in = false;
    for (int attempt = 0; attempt < 400 && !in; ++attempt) {
      std::this_thread::sleep_for(10ms);
      ann.tick(0.05);
      bob.tick(0.05);
      in = ann.inWorld() && bob.inWorld();
    }
    ASSERT_TRUE(in) << "round " << round << ": both players entered";
    play(ann, bob, receipts, rng, 0.3 + static_cast<double>(rng() % 1500) / 1000.0, round % 2 == 0);
    kill(server, round == 0 ? SIGTERM : SIGKILL);
    int status = 0;
    waitpid(server, &status, 0);
    ASSERT_TRUE(round == 0 ? WIFEXITED(status) : WIFSIGNALED(status)) << "round " << round;
    ann.disconnect();
    bob.disconnect();
    std::string integrity;
    const Totals t = totals(dir.file("world.db"), integrity);
    ASSERT_EQ(integrity, "ok") << "round " << round;
    EXPECT_EQ(t.gems, t.credited) << "round " << round << ": the gems held are those of the receipts credited, once each";
    if (!first) {
      // Gold for Bob to buy with, given once: the holdings to keep from here on.
      {
        auto store = Store::Open(dir.file("world.db").string());
        auto bob = characterOf(*store, "bob");
        ASSERT_TRUE(bob);
        bob->gold = 100000;
        ASSERT_TRUE(store->characters().save(*bob, 1));
      }
      setUpMarket(dir.file("world.db"), rng);
      first = totals(dir.file("world.db"), integrity);
      continue;
    }
    setUpMarket(dir.file("world.db"), rng);
    EXPECT_EQ(t.items, first->items) << "round " << round << ": no item duplicated or lost";
    EXPECT_EQ(t.gold, first->gold) << "round " << round;
    last = t;
  }
  EXPECT_GT(last.credited, first->credited) << "receipts were credited between the kills";
  // The listings that were over came back to Ann's box under the running server.
  auto store = Store::Open(dir.file("world.db").string());
  const auto ann = characterOf(*store, "ann");
  ASSERT_TRUE(ann);
  EXPECT_TRUE(std::any_of(ann->deliveries.begin(), ann->deliveries.end(), [](const StoredDelivery& d) { return d.item.amount > 0; }));
}

}  // namespace
