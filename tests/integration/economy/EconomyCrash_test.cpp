// The real tessera-server killed with SIGKILL at random moments while two players trade and one
// hands in store receipts (new ones and replays): after every kill the database passes its
// integrity check, every item and every coin of gold is still there exactly once, and the gems
// held are exactly those of the receipts the store recorded as credited, so the settlement in
// flight is whole or absent. TESSERA_ECONOMY_KILLS sets the number of kills (the soak runs 60).
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "../HeadlessClient.hpp"
#include "economy/EconomyCommands.hpp"
#include "netcode/NetworkClient.hpp"
#include "platform/LocalInAppStore.hpp"
#include "player/Player.hpp"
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
    t.gold += r->gold + r->goldBank;
    t.gems += r->coins;
  }
  SqlRows credited = store->connection().query("SELECT COALESCE(SUM(gems), 0) FROM store_receipts");
  t.credited = credited.int64(0, 0);
  return t;
}

int killsWanted() {
  const char* v = std::getenv("TESSERA_ECONOMY_KILLS");
  return v != nullptr && std::atoi(v) > 0 ? std::atoi(v) : 6;
}

// Plays until the time is up: invitations, offers, locks and acceptances in a loop, and
// receipts handed in (sometimes twice).
void play(test::HeadlessClient& ann, test::HeadlessClient& bob, ReceiptSource& receipts, std::mt19937& rng, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int step = 0;
  while (std::chrono::steady_clock::now() < end) {
    ann.tick(0.05);
    bob.tick(0.05);
    Player* a = ann.player();
    Player* b = bob.player();
    if (a == nullptr || b == nullptr) continue;
    Game::Scope sa(ann.game());
    ++step;
    if (step % 7 == 0) {
      const std::string r = receipts.next(rng);
      a->CmdReceiptFromTransaction(r);
      if (rng() % 3 == 0) a->CmdReceiptFromTransaction(r);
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
    play(ann, bob, receipts, rng, 0.3 + static_cast<double>(rng() % 1500) / 1000.0);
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
      first = t;
      continue;
    }
    EXPECT_EQ(t.items, first->items) << "round " << round << ": no item duplicated or lost";
    EXPECT_EQ(t.gold, first->gold) << "round " << round;
    last = t;
  }
  EXPECT_GT(last.credited, first->credited) << "receipts were credited between the kills";
}

}  // namespace
