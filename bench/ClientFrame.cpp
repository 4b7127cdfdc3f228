// The window client's frame (everything but the drawing) with a thousand monsters in sight: a
// real server in the process spawns them around the start point, a full client (HUD, entity
// art, the same templates as the window's) signs in and sees them all. Timed per client frame
// at 60 frames a second; the server's ticks run outside the timing.
//   BM_ClientFrameMonsters/0: nothing changes on the server meanwhile (the frame's own cost).
//   BM_ClientFrameMonsters/1: the server ticks every third frame, so the client applies and
//   interpolates the monsters' steps as they come.
// x_frame is the frame's time over a 60 fps frame (1/60 s): 0.1 is the goal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkObjects.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/PlayerRegistry.hpp"
#include "server/GameServer.hpp"
#include "server/MapPoint.hpp"
#include "server/ServerMonster.hpp"
#include "server/ServerWorld.hpp"
#include "server/WorldMap.hpp"
#include "ui/ClientApp.hpp"
#include "world/WorldTemplates.hpp"

namespace tessera {
namespace {

constexpr int kMonsters = 1000;
constexpr double kFrame = 1.0 / 60.0;

void SpawnMonstersAroundStart(GameServer& server, int count) {
  Game& game = server.game();
  Game::Scope scope(game);
  ServerWorld& world = *game.findService<ServerWorld>();
  const std::vector<Vector2>& starts = PlayerRegistry::of(game).startPositions;
  Cell start = Cell::Of(starts.empty() ? Vector2{} : starts.front());
  const auto& spawns = world.map().monsterSpawns();
  std::string name = spawns.empty() ? std::string("Monster") : spawns.front().text("monster", spawns.front().name);
  for (int i = 0; i < count; ++i) {
    Cell cell = world.randomWalkableNear(start, 12, 64);
    Vector2 c = cell.center();
    GameObject& o = *game.scene().Instantiate(WorldTemplates::kMonster, Vector3(c.x, c.y, 0.0f));
    if (auto* m = o.GetComponent<ServerMonster>()) m->configure(name, 1, 30.0f);
    NetworkServer::Of(game).Spawn(o);
  }
}

std::size_t SeenBy(ClientApp& client) {
  Game::Scope scope(client.game());
  return NetworkClient::Of(client.game()).spawned().all().size();
}

void BM_ClientFrameMonsters(benchmark::State& state) {
  const bool serverMoves = state.range(0) != 0;
  auto dir = std::filesystem::temp_directory_path() / ("tessera-bench-frame-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  ServerSettings settings = ServerSettings::Defaults();
  settings.httpPort = 0;
  settings.tcpPort = 0;
  settings.enetPort = 0;
  settings.databasePath = dir / "bench.db";
  settings.sharedSecretsFile = dir / "secrets.json";
  settings.saveInterval = 3600;
  {
    GameServer server(settings);
    server.start();
    SpawnMonstersAroundStart(server, kMonsters);
    ClientOptions options;
    options.name = "frame";
    options.account = "framebench";
    options.port = server.tcpPort();
    ClientApp client(options);
    client.Connect();
    for (int i = 0; i < 4000 && (!client.inWorld() || SeenBy(client) < static_cast<std::size_t>(kMonsters)); ++i) {
      server.tick(0.05);
      for (int k = 0; k < 3; ++k) client.Tick(kFrame);
    }
    for (int k = 0; k < 60; ++k) client.Tick(kFrame);  // what arrived last is applied and settled
    const std::size_t seen = SeenBy(client);
    double seconds = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
      if (serverMoves && frames % 3 == 0) {
        state.PauseTiming();
        server.tick(0.05);
        state.ResumeTiming();
      }
      auto t0 = std::chrono::steady_clock::now();
      client.Tick(kFrame);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      ++frames;
    }
    state.counters["objects_seen"] = static_cast<double>(seen);
    state.counters["in_world"] = client.inWorld() ? 1 : 0;
    state.counters["x_frame"] = frames > 0 ? seconds / static_cast<double>(frames) / kFrame : 0;
    client.Disconnect();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ClientFrameMonsters)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
}  // namespace tessera

BENCHMARK_MAIN();
