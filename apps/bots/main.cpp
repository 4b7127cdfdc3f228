// tessera-bots: many headless clients in one process, each with its own account, walking,
// fighting and looting on the world's fields; the load generator of the server benchmark and of
// the soaks. Prints a summary at the end.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <memory>
#include <thread>
#include <vector>

#include "data/ContentPaths.hpp"
#include "netcode/TcpClientTransport.hpp"
#include "player/Player.hpp"
#include "ui/BotBrain.hpp"
#include "ui/ClientApp.hpp"
#include "ui/ClientMapTiles.hpp"
#include "ui/CountingClientTransport.hpp"

namespace {

std::atomic<bool> stopRequested{false};
extern "C" void RequestStop(int) { stopRequested.store(true); }

struct Bot {
  std::unique_ptr<tessera::ClientApp> client;
  std::unique_ptr<tessera::BotBrain> brain;
  bool connectStarted = false;
  bool entered = false;
  std::string error;
  int retries = 0;
  double retryAt = -1.0;  // a sign-in the server asked to wait for goes again then
};

constexpr int kSignInRetries = 10;
constexpr double kSignInRetryAfter = 5.0;

// A sign-in turned away for coming too fast ("wait a minute": the address's budget or its
// queue; "try again in a moment": the server's queue) is what a player would try again a little
// later; anything else stays the bot's error.
bool AskedToWait(const std::string& error) {
  return error.find("wait a minute") != std::string::npos || error.find("try again in a moment") != std::string::npos;
}

// A bot between its connection and the world: what may hold a place in the server's sign-in queue.
bool SigningIn(const Bot& bot) { return bot.connectStarted && !bot.entered && bot.error.empty(); }

// `mayStart`: the sign-in window has room for one more attempt.
void RetryIfAskedToWait(Bot& bot, double now, bool mayStart) {
  if (bot.entered || bot.error.empty() || bot.retries >= kSignInRetries) return;
  if (!AskedToWait(bot.error)) return;
  if (bot.retryAt < 0.0) {
    bot.client->Disconnect();
    bot.retryAt = now + kSignInRetryAfter * (1.0 + 0.5 * bot.retries);
    return;
  }
  if (now < bot.retryAt || !mayStart) return;
  ++bot.retries;
  bot.retryAt = -1.0;
  bot.error.clear();
  if (!bot.client->Connect()) bot.error = bot.client->lastError();
}

// Where a bot plays: spread over the places the map has monsters on, one bot after the other,
// or everyone on the place of the weakest monsters.
std::optional<tessera::Vector2> HomeOf(const std::vector<tessera::ClientMapTiles::Spawn>& fields, const std::string& scenario,
                                       int index) {
  if (fields.empty()) return std::nullopt;
  if (scenario == "gather") {
    return std::min_element(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.level < b.level; })
        ->position;
  }
  return fields[static_cast<std::size_t>(index) % fields.size()].position;
}

std::unique_ptr<Bot> MakeBot(const tessera::ClientOptions& base, int index, const std::string& prefix,
                             const std::shared_ptr<tessera::TrafficCounts>& counts, std::optional<tessera::Vector2> home) {
  tessera::ClientOptions o = base;
  o.name = "bot" + std::to_string(index);
  o.seed = static_cast<std::uint64_t>(index) + 1;
  o.account = prefix + std::to_string(index);
  o.makeTransport = [counts] {
    return std::make_unique<tessera::CountingClientTransport>(std::make_unique<tessera::TcpClientTransport>(), counts);
  };
  auto bot = std::make_unique<Bot>();
  bot->client = std::make_unique<tessera::ClientApp>(o);
  bot->brain = std::make_unique<tessera::BotBrain>(*bot->client, home);
  return bot;
}

// A bot's first failure stays its error; a bot that entered and then lost the connection also
// counts as failed.
void Check(Bot& bot) {
  if (!bot.error.empty()) return;
  if (bot.client->inWorld()) bot.entered = true;
  std::string e = bot.client->lastError();
  if (!e.empty()) bot.error = e;
}

void PrintSummary(const std::vector<std::unique_ptr<Bot>>& bots, const tessera::TrafficCounts& t, double seconds) {
  int entered = 0, inWorld = 0, failed = 0;
  std::uint64_t actions = 0, pickups = 0;
  std::int64_t gold = 0, levels = 0;
  std::map<std::string, int> reasons;
  for (const auto& b : bots) {
    entered += b->entered ? 1 : 0;
    inWorld += b->client->inWorld() ? 1 : 0;
    actions += b->brain->actions();
    pickups += b->brain->pickups();
    if (tessera::Player* p = b->client->localPlayer()) {
      gold += p->gold();
      levels += p->level();
    }
    if (!b->error.empty()) {
      ++failed;
      ++reasons[b->error];
    }
  }
  const double s = seconds > 0 ? seconds : 1.0;
  int pending = 0;
  for (const auto& b : bots) pending += !b->entered && b->error.empty() ? 1 : 0;
  std::printf("bots: %zu, connected (entered the world): %d, in the world at the end: %d, errors: %d, still signing in: %d\n",
              bots.size(), entered, inWorld, failed, pending);
  for (const auto& [reason, n] : reasons) std::printf("  error x%d: %s\n", n, reason.c_str());
  std::printf("ran %.1f s; actions sent: %llu, pick-ups asked: %llu\n", seconds, static_cast<unsigned long long>(actions),
              static_cast<unsigned long long>(pickups));
  std::printf("in the world at the end: %lld gold held, %lld levels in all\n", static_cast<long long>(gold),
              static_cast<long long>(levels));
  std::printf("frames in: %.1f/s (%.1f KB/s), frames out: %.1f/s (%.1f KB/s), transport errors: %llu\n",
              static_cast<double>(t.framesIn) / s, static_cast<double>(t.bytesIn) / s / 1024.0,
              static_cast<double>(t.framesOut) / s, static_cast<double>(t.bytesOut) / s / 1024.0,
              static_cast<unsigned long long>(t.errors));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"tessera-bots: headless clients for load tests"};
  int count = 10;
  double duration = 30.0;
  double rate = 20.0;
  int port = 7777;
  int window = 24;
  std::string prefix = "bot";
  std::string scenario = "spread";
  std::string content;
  bool full = false;
  tessera::ClientOptions base;
  cli.add_option("--count", count, "number of bots")->check(CLI::Range(1, 5000));
  cli.add_option("--duration", duration, "seconds to play")->check(CLI::Range(1.0, 86400.0));
  cli.add_option("--address", base.address, "game server address");
  cli.add_option("--port", port, "game server TCP port")->check(CLI::Range(1, 65535));
  cli.add_option("--prefix", prefix, "account names are this plus the bot's number")
      ->check([](const std::string& p) {
        bool ok = !p.empty() && p.size() <= 10;
        for (char c : p) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
        return ok ? std::string() : std::string("1 to 10 letters, digits or _");
      });
  cli.add_option("--connect-rate", rate, "bots connecting per second")->check(CLI::Range(1.0, 10000.0));
  // The server queues at most 32 sign-ins per address: bots that all come from one address stay
  // below it, as a crowd of players behind one address would find themselves paced.
  cli.add_option("--sign-in-window", window, "bots signing in at the same time, at most")->check(CLI::Range(1, 1000));
  cli.add_option("--scenario", scenario, "spread: over the map's monster fields, as players would be; gather: all on the first field")
      ->check(CLI::IsMember({"spread", "gather"}));
  cli.add_flag("--full", full, "clients as the window's, with the HUD, and simulating everything they see (much heavier)");
  cli.add_option("--content", content, "content folder (the map with the monster fields)")->check(CLI::ExistingDirectory);
  CLI11_PARSE(cli, argc, argv);
  const std::filesystem::path root = content.empty() ? tessera::ContentRoot() : std::filesystem::path(content);
  std::vector<tessera::ClientMapTiles::Spawn> fields;
  try {
    fields = tessera::ClientMapTiles::MonsterSpawns(root / "maps" / "world.tmj");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "warning: no monster fields (%s): the bots play where they enter\n", e.what());
  }
  base.port = static_cast<std::uint16_t>(port);
  base.bare = !full;
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  std::signal(SIGPIPE, SIG_IGN);

  auto counts = std::make_shared<tessera::TrafficCounts>();
  std::vector<std::unique_ptr<Bot>> bots;
  for (int i = 0; i < count; ++i) bots.push_back(MakeBot(base, i + 1, prefix, counts, HomeOf(fields, scenario, i)));
  std::printf("%d bots against %s:%d for %.0f s, %s over %zu monster fields\n", count, base.address.c_str(), port,
              duration, scenario.c_str(), scenario == "gather" ? std::min<std::size_t>(1, fields.size()) : fields.size());
  std::fflush(stdout);

  constexpr double kStep = 1.0 / 20.0;
  const auto start = std::chrono::steady_clock::now();
  auto next = start;
  double elapsed = 0.0, connectBudget = 0.0;
  std::size_t nextToConnect = 0;
  auto last = start;
  while (!stopRequested.load() && elapsed < duration) {
    // Each client's clock follows the wall clock: when the loop falls behind (many bots, a slow
    // build), a fixed step would slow their time down and space out their pings until the
    // server takes them for gone.
    const auto now = std::chrono::steady_clock::now();
    const double step = std::clamp(std::chrono::duration<double>(now - last).count(), kStep, 0.5);
    last = now;
    // A full window holds the budget back rather than letting it pile up into a burst.
    connectBudget = std::min(connectBudget + rate * step, std::max(1.0, rate));
    int signingIn = 0;
    for (const auto& b : bots) signingIn += SigningIn(*b) ? 1 : 0;
    while (connectBudget >= 1.0 && nextToConnect < bots.size() && signingIn < window) {
      Bot& b = *bots[nextToConnect++];
      b.connectStarted = true;
      if (!b.client->Connect()) b.error = b.client->lastError();
      connectBudget -= 1.0;
      ++signingIn;
    }
    for (auto& b : bots) {
      if (!b->connectStarted) continue;
      b->client->Tick(step);
      b->brain->Update(step);
      Check(*b);
      const bool waiting = b->retryAt >= 0.0;
      RetryIfAskedToWait(*b, elapsed, signingIn < window);
      if (waiting && b->retryAt < 0.0) ++signingIn;  // the retry went out: it holds a place again
    }
    next = std::max(next + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(kStep)),
                    std::chrono::steady_clock::now());
    std::this_thread::sleep_until(next);
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  PrintSummary(bots, *counts, elapsed);
  for (auto& b : bots) b->client->Disconnect();
  int failed = 0;
  for (const auto& b : bots) failed += b->error.empty() ? 0 : 1;
  return failed == 0 ? 0 : 1;
}
