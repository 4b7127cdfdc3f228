// What one entity costs an observer on the wire, counted at the observer's TCP socket (frames
// with their length prefix): a player walking back and forth in sight of another, per server
// tick of walking, against the same observer's bytes while nobody moves (its pings' answers).
// Counters: idle_B_per_tick (everything the observer gets while no one moves), step_B (the
// walker's extra bytes per tick it walks; the goal is 24).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "net/GameSerializers.hpp"
#include "net/NetworkAuthenticatorMMO.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkObjects.hpp"
#include "netcode/TcpClientTransport.hpp"
#include "player/Player.hpp"
#include "server/GameServer.hpp"
#include "server/ServerTemplates.hpp"
#include "ui/CountingClientTransport.hpp"
#include "world/WorldTemplates.hpp"

namespace tessera {
namespace {

// Measures how many bytes a walking player adds to what another player receives. Two Clients join
// one in-process server over TCP, and the observer's transport is wrapped in a counter whose
// totals the benchmark reads. Once the observer sees the walker, each pass runs 400 frames
// standing still and 400 walking, and takes the counter's growth over each part. The idle average
// is then subtracted from the walking one, so traffic common to both cancels out.
struct Client {
  Client(const std::string& account, std::uint16_t port, std::shared_ptr<TrafficCounts> counts)
      : game(std::make_unique<Game>(GameOptions{.name = account})) {
    Game::Scope scope(*game);
    game->scene().templates().Register(
        {ServerTemplates::kPlayer, ServerTemplates::kPlayerAsset, ServerTemplates::BuildPlayer<Player>});
    WorldTemplates::Register(game->scene());
    auto auth = std::make_unique<NetworkAuthenticatorMMO>();
    auth->loginAccount = account;
    auth->passwordSalt = "TesseraLocalSalt";
    NetworkClient& c = NetworkClient::Of(*game);
    c.SetAuthenticator(std::move(auth));
    std::unique_ptr<ClientTransport> transport = std::make_unique<TcpClientTransport>();
    // Without counts the plain TCP transport is used, as for the walker. The counts are shared
    // because the transport updates them while the benchmark reads them.
    if (counts) transport = std::make_unique<CountingClientTransport>(std::move(transport), counts);
    c.Connect(std::move(transport), "127.0.0.1", port);
  }
  void tick() {
    Game::Scope scope(*game);
    game->Frame(0.05);
  }
  Player* player() {
    NetworkIdentity* id = NetworkClient::Of(*game).localPlayer();
    return id != nullptr ? id->gameObject().GetComponent<Player>() : nullptr;
  }
  // The walker's network id is looked up among the objects spawned in this client's own game, so
  // true means that its spawn has been applied here.
  bool sees(std::uint32_t netId) {
    Game::Scope scope(*game);
    return NetworkClient::Of(*game).spawned().Find(netId) != nullptr;
  }
  std::unique_ptr<Game> game;
};

// Adds the 4-byte length prefix of each frame to the payload: 10 frames with 200 bytes in all
// count as 240.
std::uint64_t AtSocket(const TrafficCounts& t) { return t.bytesIn + 4 * t.framesIn; }

void BM_EntityBytesPerStep(benchmark::State& state) {
  GameSerializers::Register();
  auto dir = std::filesystem::temp_directory_path() / ("tessera-bench-bytes-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  ServerSettings settings = ServerSettings::Defaults();
  settings.httpPort = 0;
  settings.tcpPort = 0;
  settings.enetPort = 0;
  settings.databasePath = dir / "bench.db";
  settings.sharedSecretsFile = dir / "secrets.json";
  // The run has at most 2000 + 100 + 2 * 800 = 3700 ticks of 0.05 s, or 185 s, far below this
  // interval.
  settings.saveInterval = 3600;
  {
    GameServer server(settings);
    server.start();
    auto counts = std::make_shared<TrafficCounts>();
    Client walker("walker", server.tcpPort(), nullptr);
    Client observer("observer", server.tcpPort(), counts);
    auto frame = [&] {
      server.tick(0.05);
      walker.tick();
      observer.tick();
    };
    // The order of the tests matters: the walker's player is checked for null before its id is
    // read for the observer's lookup.
    for (int i = 0; i < 2000 && (walker.player() == nullptr || observer.player() == nullptr ||
                                 !observer.sees(walker.player()->GetComponent<NetworkIdentity>()->netId()));
         ++i) {
      frame();
    }
    for (int i = 0; i < 100; ++i) frame();  // the entries' spawns are through
    Player* p = walker.player();
    if (p == nullptr) {
      state.SkipWithError("the walker did not enter");
      return;
    }
    // Both ends are fixed once, 4 units apart, so the walker covers the same stretch throughout
    // and does not drift away from the observer.
    const Vector2 home = p->position2D();
    const Vector2 away = home + Vector2{4.0f, 0.0f};
    constexpr int kTicks = 400;
    std::uint64_t idleBytes = 0, walkBytes = 0, walkTicks = 0, idleTicks = 0;
    bool toAway = true;
    for (auto _ : state) {
      // Only the growth from here on counts, which leaves out the sign-in and spawn traffic.
      std::uint64_t before = AtSocket(*counts);
      for (int i = 0; i < kTicks; ++i) frame();
      idleBytes += AtSocket(*counts) - before;
      idleTicks += kTicks;
      before = AtSocket(*counts);
      for (int i = 0; i < kTicks; ++i) {
        // A new leg starts only when the last one is over, and toAway then flips, so the targets
        // alternate between away and home.
        if (p->state() == "IDLE") {
          Game::Scope scope(*walker.game);
          p->CmdSetNewDestination(toAway ? away : home);
          toAway = !toAway;
        }
        frame();
      }
      walkBytes += AtSocket(*counts) - before;
      walkTicks += kTicks;
    }
    const double idlePerTick = idleTicks > 0 ? static_cast<double>(idleBytes) / static_cast<double>(idleTicks) : 0;
    state.counters["idle_B_per_tick"] = idlePerTick;
    // For example, 800 idle bytes over 400 ticks are 2 per tick and 10400 walking bytes over 400
    // ticks are 26, which gives a step_B of 24. The guard avoids a division by zero if the loop
    // never ran.
    state.counters["step_B"] =
        walkTicks > 0 ? static_cast<double>(walkBytes) / static_cast<double>(walkTicks) - idlePerTick : 0;
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_EntityBytesPerStep)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessera

BENCHMARK_MAIN();
