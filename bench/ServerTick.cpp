// The server's tick with many signed-in clients walking around the start point: receive, the
// entity rules, interest management, replication and send. Clients are ticked outside the timing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"
#include "net/AppVersion.hpp"
#include "net/GameSerializers.hpp"
#include "net/CharacterCreateMsg.hpp"
#include "net/CharacterLobbyMsg.hpp"
#include "net/NetworkAuthenticatorMMO.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/TcpClientTransport.hpp"
#include "player/Player.hpp"
#include "server/GameServer.hpp"
#include "server/ServerTemplates.hpp"
#include "world/WorldTemplates.hpp"

namespace tessera {
namespace {

// Runs one GameServer and a number of SimulatedClients in the same process, joined over TCP on the
// loopback address. Each client owns a Game, signs in through its authenticator and answers the
// lobby message by creating a character. BM_ServerTick ticks both sides by hand until the clients
// have their players or 2000 frames have passed, since sign-in needs both to advance. After that
// only the server's tick is timed, while the clients wander with the timer paused.
struct SimulatedClient {
  explicit SimulatedClient(const std::string& account, std::uint16_t port)
      : game(std::make_unique<Game>(GameOptions{.name = account})) {
    Game::Scope scope(*game);
    // Templates, authenticator and lobby handler are all in place before Connect, so nothing the
    // server sends can arrive ahead of them.
    game->scene().templates().Register(
        {ServerTemplates::kPlayer, ServerTemplates::kPlayerAsset, ServerTemplates::BuildPlayer<Player>});
    WorldTemplates::Register(game->scene());
    auto auth = std::make_unique<NetworkAuthenticatorMMO>();
    auth->loginAccount = account;
    auth->passwordSalt = "TesseraLocalSalt";
    NetworkClient& c = NetworkClient::Of(*game);
    c.SetAuthenticator(std::move(auth));
    // A new account names its character in the lobby: the bench client takes its account's name.
    c.RegisterHandler<CharacterLobbyMsg>(
        [&c, account](NetworkConnection&, const CharacterLobbyMsg&) { c.Send(CharacterCreateMsg{account}); });
    c.Connect(std::make_unique<TcpClientTransport>(), "127.0.0.1", port);
  }
  void tick() {
    Game::Scope scope(*game);
    game->Frame(0.05);
  }
  // Null until this client has a local player, which is how the sign-in loop counts who has
  // entered.
  Player* player() {
    NetworkIdentity* id = NetworkClient::Of(*game).localPlayer();
    return id != nullptr ? id->gameObject().GetComponent<Player>() : nullptr;
  }
  void wander(Random& random) {
    Player* p = player();
    // Only an idle player gets a new destination, so a walk under way is not cut short.
    if (p == nullptr || p->state() != "IDLE") return;
    Game::Scope scope(*game);
    Vector2 at = p->position2D();
    p->CmdSetNewDestination(at + Vector2{static_cast<float>(random.Range(-4, 5)), static_cast<float>(random.Range(-4, 5))});
  }
  std::unique_ptr<Game> game;
};

void BM_ServerTick(benchmark::State& state) {
  GameSerializers::Register();
  auto dir = std::filesystem::temp_directory_path() / ("tessera-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  ServerSettings settings = ServerSettings::Defaults();
  settings.httpPort = 0;
  // Port 0 lets the system choose a free port, so the clients ask server.tcpPort() for the real
  // one after start.
  settings.tcpPort = 0;
  settings.enetPort = 0;
  settings.databasePath = dir / "bench.db";
  settings.sharedSecretsFile = dir / "secrets.json";
  // At most 2000 sign-in ticks and 200 timed ones of 0.05 s make 110 s, far below this interval.
  settings.saveInterval = 3600;
  {
    GameServer server(settings);
    server.start();
    std::vector<std::unique_ptr<SimulatedClient>> clients;
    for (int i = 0; i < state.range(0); ++i) {
      clients.push_back(std::make_unique<SimulatedClient>("bench" + std::to_string(i), server.tcpPort()));
    }
    int entered = 0;
    for (int frame = 0; frame < 2000 && entered < state.range(0); ++frame) {
      server.tick(0.05);
      // The count starts over each frame, so it is the number of players present now and not a
      // running sum.
      entered = 0;
      for (auto& c : clients) {
        c->tick();
        entered += c->player() != nullptr ? 1 : 0;
      }
    }
    // The fixed seed gives each run the same sequence of random numbers.
    Random random(1);
    for (auto _ : state) {
      state.PauseTiming();
      for (auto& c : clients) {
        c->wander(random);
        c->tick();
      }
      state.ResumeTiming();
      server.tick(0.05);
    }
    // Below the benchmark's argument when the frame limit ended the sign-in first.
    state.counters["clients_in_world"] = entered;
  }
  // The block has ended, so the clients and then the server are destroyed before their directory
  // is deleted.
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ServerTick)->Arg(1)->Arg(25)->Arg(100)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
}  // namespace tessera

BENCHMARK_MAIN();
