// Starts the real tessera-server on free loopback ports and talks to it from outside.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "HeadlessClient.hpp"
#include "engine/GameObject.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "player/Player.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "server/PathFinder.hpp"
#include "server/WorldMap.hpp"
#include "world/ItemDrop.hpp"
#include "world/Monster.hpp"
#include "server/store/Store.hpp"
#include "server/store/StoreSchema.hpp"
#include "server/TempDir.hpp"
#include "server/store/PostgresCluster.hpp"

using namespace tessera;
using namespace std::chrono_literals;

namespace {

const std::string kBinary = std::string(TESSERA_BINARY_DIR) + "/apps/tessera-server";

// A port that is free now, below the ephemeral range: ports the system hands out for port 0
// (to the other tests running meanwhile) never come from there.
int FreeLoopbackPort(int type) {
  // Seeded from the process id and the clock, so test processes started together draw different
  // ports. Being static, it carries on from call to call instead of starting the sequence again.
  static std::mt19937 random(static_cast<unsigned>(getpid()) * 7919u +
                             static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (;;) {
    // Gives 20000 to 31999; a draw of 25000, for example, leaves 1000 after the modulo and so port
    // 21000.
    int port = 20000 + static_cast<int>(random() % 12000);
    int sock = socket(AF_INET, type, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    // A successful bind is the proof that the port is free for this socket type. The socket is
    // closed either way, so nothing holds the port until the server binds it.
    bool free = bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    close(sock);
    if (free) return port;
  }
}

// A missing file gives an empty string, so output() can be asked for before the child has created
// its files.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One server process with its output captured in files of the temp folder.
class ServerProcess {
 public:
  // The binary goes first because it becomes argv[0]. Two processes started on the same dir share
  // a secrets file, while the output files are truncated at each start, so output() shows the
  // latest run. The dir is kept by reference and must outlive this object.
  ServerProcess(const TempDir& dir, std::vector<std::string> args) : dir_(dir) {
    args.insert(args.begin(), kBinary);
    args.push_back("--secrets");
    args.push_back(dir.file("config/shared-secrets.json").string());
    pid_ = fork();
    if (pid_ == 0) {
      int out = open(dir.file("stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int err = open(dir.file("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, 1);
      dup2(err, 2);
      unsetenv("TESSERA_TEST");  // the server's log lines are part of what is checked
      // The pointers can go straight into args: after the fork the child has its own copy, which
      // lasts until execv replaces the process.
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(kBinary.c_str(), argv.data());
      _exit(127);
    }
  }
  ~ServerProcess() {
    // Once waitForExit has reaped the child its pid may belong to another process, so exited_
    // keeps the kill from reaching a stranger.
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // The exit code, or -1 when it has not ended within the wait (it is then killed).
  int waitForExit(std::chrono::seconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        // A death by signal is told apart from a normal exit in the way shells do it: SIGKILL is
        // 9, so a killed server gives 137.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(20ms);
    }
    // exited_ stays false here, which leaves the killing and reaping to the destructor.
    return -1;
  }
  void signal(int sig) { kill(pid_, sig); }
  // Standard output comes first as a whole and then standard error, so the order of lines across
  // the two says nothing about time.
  std::string output() const { return ReadFile(dir_.file("stdout.txt")) + ReadFile(dir_.file("stderr.txt")); }

 private:
  const TempDir& dir_;
  pid_t pid_ = -1;
  bool exited_ = false;
};

// Doubles as the readiness check for a started server: it retries while the connection fails. An
// HTTP answer with an error status also ends the wait, so callers that care check the status. At
// least one request is made, and past the limit the last failed result is returned.
httplib::Result FetchList(int port, std::chrono::seconds limit) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(1);
  auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    auto res = client.Get("/servers.json");
    if (res || std::chrono::steady_clock::now() > until) return res;
    std::this_thread::sleep_for(50ms);
  }
}

}  // namespace

TEST(ServerBinary, ServesTheListAndStopsCleanlyOnEachSignal) {
  // Each signal gets its own folder, ports and database, so the second round does not lean on what
  // the first left behind.
  for (int sig : {SIGTERM, SIGINT}) {
    TempDir dir;
    int http = FreeLoopbackPort(SOCK_STREAM), tcp = FreeLoopbackPort(SOCK_STREAM), enet = FreeLoopbackPort(SOCK_DGRAM);
    auto db = dir.file("data/tessera.db");
    ServerProcess server(dir, {"--http-port", std::to_string(http), "--tcp-port", std::to_string(tcp), "--enet-port",
                               std::to_string(enet), "--database", db.string(), "--name", "End to end",
                               "--content", std::string(TESSERA_SOURCE_DIR) + "/content"});
    auto res = FetchList(http, 30s);
    ASSERT_TRUE(res) << server.output();
    EXPECT_EQ(res->status, 200);
    auto doc = nlohmann::json::parse(res->body);
    // The whole document is compared, so an extra or missing field fails too. The port,
    // restriction and population are expected as strings, not numbers.
    EXPECT_EQ(doc, (nlohmann::json{{"server", {{{"name", "End to end"}, {"ip", "127.0.0.1"},
                                                {"port", std::to_string(tcp)}, {"restriction", "0"},
                                                {"population", "0"}}}}}));

    server.signal(sig);
    EXPECT_EQ(server.waitForExit(30s), 0) << server.output();
    EXPECT_THAT(server.output(), ::testing::HasSubstr("Server stopped after"));
    EXPECT_EQ(Store::Open(db.string())->schemaVersion(), StoreSchema::Newest());
  }
}

// Tells the two refusals apart by exit code: 1 when the content folder has no map, 2 when the
// settings cannot be used. In both cases the output has to name what is wrong.
TEST(ServerBinary, RefusesToStartWithoutAUsableMapOrSettings) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("empty"));
  {
    ServerProcess server(dir, {"--http-port", "0", "--database", dir.file("a.db").string(), "--content",
                               dir.file("empty").string()});
    EXPECT_EQ(server.waitForExit(30s), 1);
    EXPECT_THAT(server.output(), ::testing::HasSubstr("world.tmj"));
  }
  // The temporary stream is closed at the end of this statement, so the settings are on disk
  // before the server starts.
  std::ofstream(dir.file("bad.json")) << R"({"httpPort": "eighty"})";
  {
    ServerProcess server(dir, {"--config", dir.file("bad.json").string(), "--database", dir.file("a.db").string()});
    EXPECT_EQ(server.waitForExit(30s), 2);
    EXPECT_THAT(server.output(), ::testing::HasSubstr("\"httpPort\" must be a port"));
  }
}

TEST(ServerBinary, RestartsOnItsDatabaseAfterSigkill) {
  TempDir dir;
  auto db = dir.file("tessera.db");
  int http = FreeLoopbackPort(SOCK_STREAM), tcp = FreeLoopbackPort(SOCK_STREAM), enet = FreeLoopbackPort(SOCK_DGRAM);
  std::vector<std::string> args = {"--http-port", std::to_string(http), "--tcp-port", std::to_string(tcp),
                                   "--enet-port", std::to_string(enet), "--database", db.string()};
  {
    // The inner scope ends the first process before the second one starts with the same arguments,
    // and therefore on the same ports and database file.
    ServerProcess server(dir, args);
    ASSERT_TRUE(FetchList(http, 30s)) << server.output();
    // Another writer on the same file while the server runs: WAL lets both in.
    auto side = Store::Open(db.string());
    auto account = side->accounts().create("survivor", AccountKind::Guest, 1);
    ASSERT_TRUE(account);
    auto hero = side->characters().create(account->id, "Survivor", 1);
    hero->gold = 123456;
    ASSERT_TRUE(side->characters().save(*hero, 2));
    // SIGKILL cannot be caught, so the server has no chance to close its database. The restart has
    // to cope with the file as it was at that moment, including what the side connection wrote.
    server.signal(SIGKILL);
    EXPECT_EQ(server.waitForExit(30s), 128 + SIGKILL);
  }
  ServerProcess restarted(dir, args);
  ASSERT_TRUE(FetchList(http, 30s)) << restarted.output();
  restarted.signal(SIGTERM);
  EXPECT_EQ(restarted.waitForExit(30s), 0) << restarted.output();
  auto check = Store::Open(db.string());
  EXPECT_EQ(check->connection().query("PRAGMA integrity_check").text(0, 0), "ok");
  auto hero = check->characters().loadByName("Survivor");
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->gold, 123456);
}

namespace {

// A server process on free ports saving every second, and the bundled map for choosing where to go.
// On its own SQLite file unless given a database; `name` keeps servers on one database apart.
struct PlayedServer {
  explicit PlayedServer(const TempDir& dir, std::string database = {}, const std::string& name = "Local")
      : map(WorldMap::LoadFile(std::filesystem::path(TESSERA_SOURCE_DIR) / "content/maps/world.tmj")) {
    http = FreeLoopbackPort(SOCK_STREAM);
    tcp = FreeLoopbackPort(SOCK_STREAM);
    enet = FreeLoopbackPort(SOCK_DGRAM);
    // Tests that leave the database out may open play.db in this folder themselves to look at what
    // was saved.
    if (database.empty()) database = dir.file("play.db").string();
    std::string settings = dir.file(name + ".json").string();
    // For East this writes {"saveInterval": 1, "leaseSeconds": 6, "serverName": "East"}. The name
    // is pasted in without escaping, so it must not contain quotes or backslashes.
    std::ofstream(settings) << R"({"saveInterval": 1, "leaseSeconds": 6, "serverName": ")" << name << R"("})";
    args = {"--config", settings, "--http-port", std::to_string(http), "--tcp-port", std::to_string(tcp),
            "--enet-port", std::to_string(enet), "--database", database,
            "--content", std::string(TESSERA_SOURCE_DIR) + "/content"};
  }
  // Loaded from the same content folder the server is given, so the walkable cells and spawns the
  // tests choose from match the server's.
  WorldMap map;
  int http = 0, tcp = 0, enet = 0;
  std::vector<std::string> args;
};

// The helpers here advance the client through this function, so commands and server answers make
// progress while it runs. It ends early as soon as `done` holds.
bool Play(test::HeadlessClient& c, const std::function<bool()>& done, double seconds = 30.0) {
  return test::Eventually(done, [&] { c.tick(0.02); }, seconds);
}

// Runs `fn` with the client's Game current.
void As(test::HeadlessClient& c, const std::function<void(Player&)>& fn) {
  Game::Scope scope(c.game());
  // Without a player `fn` is skipped silently, so a command sent through here may not go out;
  // callers watch for its effect instead.
  if (Player* p = c.player()) fn(*p);
}

// A walkable cell next to `target` on the side nearest to `from`.
std::optional<Cell> Beside(const WorldMap& map, Cell target, Cell from) {
  std::optional<Cell> best;
  for (Cell d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
    Cell c{target.x + d.x, target.y + d.y};
    // The comparison is strict, so on a tie the earlier direction wins. With the target at (5,5)
    // and the walker at (2,5), the cell (4,5) is chosen, at distance 2. If all four neighbours are
    // blocked the result stays empty.
    if (map.isWalkable(c) && (!best || c.distance(from) < best->distance(from))) best = c;
  }
  return best;
}

// Walks next to the nearest monster in sight, or toward the nearest monster spawn when none is;
// returns the monster in sight that is already next to the player, if any.
Entity* Approach(test::HeadlessClient& c, const WorldMap& map) {
  // Takes one decision and does not wait for the walk: it sends a destination at most and returns
  // null. Callers tick the client and call again, which also corrects the path when the monster
  // moves. The client must already have a player.
  Cell me = Cell::Of(c.player()->position2D());
  std::vector<Entity*> monsters = c.monstersByDistance();
  if (monsters.empty()) {
    const MapPoint* nearest = nullptr;
    for (const MapPoint& p : map.monsterSpawns()) {
      if (nearest == nullptr || p.cell.distance(me) < nearest->cell.distance(me)) nearest = &p;
    }
    if (nearest == nullptr) return nullptr;
    if (auto spot = Beside(map, nearest->cell, me)) As(c, [&](Player& p) { p.CmdSetNewDestination(spot->center()); });
    return nullptr;
  }
  Entity* m = monsters.front();
  Cell at = Cell::Of(m->position2D());
  if (at.distance(me) <= 1) return m;
  if (auto spot = Beside(map, at, me)) As(c, [&](Player& p) { p.CmdSetNewDestination(spot->center()); });
  return nullptr;
}

// Walks next to the nearest living monster and keeps hitting it until one of them dies.
// Returns the monster's net id when the monster fell, 0 when the player did.
std::uint32_t Fight(test::HeadlessClient& c, const WorldMap& map) {
  // The limit is 60 seconds of real time, and running out of it also returns 0.
  auto deadline = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < deadline) {
    Entity* m = Approach(c, map);
    if (m == nullptr) {
      // Walks on for up to half a second before looking again, cut short if the player dies on the
      // way.
      Play(c, [&] { return c.player()->health() <= 0; }, 0.5);
      if (c.player()->health() <= 0) return 0;
      continue;
    }
    // The id is kept because the monster may be despawned while the client ticks, which would
    // leave `m` dangling. After the wait it is looked up again by id instead.
    std::uint32_t id = m->netIdentity()->netId();
    As(c, [&](Player& p) {
      if (p.target() != m) p.CmdSetTarget(m);
      p.CmdUseSkill(0);
    });
    Play(c, [&] { return c.player()->health() <= 0; }, 1.05);
    NetworkIdentity* still = c.client().spawned().Find(id);
    Entity* e = still != nullptr ? still->gameObject().GetComponent<Entity>() : nullptr;
    // A monster that has vanished from the client does not count as a kill; the loop goes on to
    // the next one. The monster is checked before the player, so if both fell in the same wait the
    // result is a kill.
    if (e != nullptr && e->health() <= 0) return id;
    if (c.player()->health() <= 0) return 0;
  }
  return 0;
}

// The health can reach zero before the state reads DEAD, so that is waited for first. The
// assertions end this helper but not the calling test, which carries on after a failure.
void Respawn(test::HeadlessClient& c) {
  ASSERT_TRUE(Play(c, [&] { return c.player()->state() == "DEAD"; }, 10.0));
  ASSERT_TRUE(Play(
      c,
      [&] {
        // Sent again on every check, so a request that had no effect is followed by another until
        // the player is idle at full health.
        As(c, [](Player& p) { p.CmdRespawn(); });
        return c.player()->state() == "IDLE" && c.player()->health() == c.player()->healthMax();
      },
      30.0));
}

}  // namespace

TEST(ServerBinary, PlaysFromSignInToLootDeathAndReconnection) {
  TempDir dir;
  PlayedServer setup(dir);
  ServerProcess server(dir, setup.args);
  ASSERT_TRUE(FetchList(setup.http, 30s)) << server.output();

  test::HeadlessClient c({.account = "adventurer"});
  ASSERT_TRUE(c.connect(static_cast<std::uint16_t>(setup.tcp)));
  ASSERT_TRUE(Play(c, [&] { return c.inWorld(); })) << server.output();
  ASSERT_FALSE(c.token.empty());

  // Fight until a monster falls, respawning whenever the player does.
  bool died = false;
  std::uint32_t killed = 0;
  // Six rounds at most. A result of 0 is taken as the player's death, and Respawn then insists on
  // the DEAD state.
  for (int round = 0; round < 6 && killed == 0; ++round) {
    killed = Fight(c, setup.map);
    if (killed == 0) {
      died = true;
      Respawn(c);
    }
  }
  ASSERT_NE(killed, 0u) << server.output();

  // The killer's gold lies next to the body; picking it up moves it into the purse.
  std::int64_t purse = c.player()->gold();
  ItemDrop* gold = nullptr;
  ASSERT_TRUE(Play(c, [&] {
    for (auto& [id, identity] : c.client().spawned().all()) {
      auto* d = identity->gameObject().GetComponent<ItemDrop>();
      // The name alone is not enough, since other gold may lie around. The drop must also be
      // attributed to this player's net id.
      if (d != nullptr && identity->gameObject().name() == "Gold" &&
          d->playerAttribution() == c.player()->netIdentity()->netId()) {
        gold = d;
      }
    }
    return gold != nullptr;
  })) << server.output();
  NetworkIdentity* goldId = gold->netIdentity();
  As(c, [&](Player& p) { p.CmdItemPickup(goldId); });
  ASSERT_TRUE(Play(c, [&] { return c.player()->gold() > purse; })) << server.output();
  std::int64_t kept = c.player()->gold();

  // Standing among monsters without fighting back ends in death, and the respawn brings it back.
  if (!died) {
    // Skipped when the fights above already killed the player, as death and respawn have then been
    // covered. Approach only walks and does not attack, so the monsters are left to do the
    // killing.
    ASSERT_TRUE(Play(
        c,
        [&] {
          Approach(c, setup.map);
          return c.player()->health() <= 0;
        },
        120.0))
        << server.output();
    Respawn(c);
  }

  // Back with the token: the same character, its gold kept.
  std::string token = c.token;
  c.disconnect();
  std::this_thread::sleep_for(500ms);  // until the server has seen the old connection go
  // The account name differs on purpose from the first sign-in: getting the same gold back shows
  // that the token, not the name, chose the character.
  test::HeadlessClient again({.account = "ignored", .token = token});
  ASSERT_TRUE(again.connect(static_cast<std::uint16_t>(setup.tcp)));
  ASSERT_TRUE(Play(again, [&] { return again.inWorld(); })) << server.output();
  EXPECT_EQ(again.player()->gold(), kept);
  again.disconnect();

  server.signal(SIGTERM);
  EXPECT_EQ(server.waitForExit(30s), 0) << server.output();
}

namespace {

// An empty `database` means the SQLite file in the test's own folder. The function returns void
// because the ASSERT macros need that.
void KillDuringPlayLosesAtMostTheLastSaveInterval(const std::string& database) {
  TempDir dir;
  PlayedServer setup(dir, database);
  Cell goal{};
  std::string token;
  {
    ServerProcess server(dir, setup.args);
    ASSERT_TRUE(FetchList(setup.http, 30s)) << server.output();
    test::HeadlessClient c({.account = "survivor"});
    ASSERT_TRUE(c.connect(static_cast<std::uint16_t>(setup.tcp)));
    ASSERT_TRUE(Play(c, [&] { return c.inWorld(); })) << server.output();
    Cell start = Cell::Of(c.player()->position2D());
    PathFinder paths(setup.map);
    bool chosen = false;
    // Tries a few short walks and takes the first with a path, as walls may block some. From
    // (10,10) the first goal is (14,10). The callback reports no cell as blocked, so only the map
    // itself counts.
    for (Cell d : {Cell{4, 0}, Cell{-4, 0}, Cell{0, 4}, Cell{0, -4}, Cell{3, 3}, Cell{-3, -3}}) {
      goal = {start.x + d.x, start.y + d.y};
      if (paths.find(start, goal, [](Cell) { return false; }).status == PathStatus::Found) {
        chosen = true;
        break;
      }
    }
    ASSERT_TRUE(chosen);
    As(c, [&](Player& p) { p.CmdSetNewDestination(goal.center()); });
    ASSERT_TRUE(Play(c, [&] { return Cell::Of(c.player()->position2D()) == goal; })) << server.output();
    token = c.token;
    // The condition is never true, so the client keeps ticking for the full time while it stands
    // on the goal.
    Play(c, [] { return false; }, 2.5);  // two save intervals go by
    server.signal(SIGKILL);
    EXPECT_EQ(server.waitForExit(30s), 128 + SIGKILL);
  }
  if (database.empty()) {
    auto check = Store::Open(dir.file("play.db").string());
    EXPECT_EQ(check->connection().query("PRAGMA integrity_check").text(0, 0), "ok");
  }
  // Same folder and arguments as the killed server, so also the same secrets file; the token
  // issued before the kill has to be accepted after it.
  ServerProcess restarted(dir, setup.args);
  ASSERT_TRUE(FetchList(setup.http, 30s)) << restarted.output();
  test::HeadlessClient back({.account = "survivor", .token = token});
  ASSERT_TRUE(back.connect(static_cast<std::uint16_t>(setup.tcp)));
  ASSERT_TRUE(Play(back, [&] { return back.inWorld(); }))
      << "connected " << back.client().isConnected() << ", dropped " << back.disconnected << ", errors "
      << back.errors.size() << ", forget-token " << back.clearTokens << "\n"
      << [&] {
           // Evaluated only if the assertion fails, to put the client's own log beside the
           // server's.
           std::string out;
           for (const auto& line : back.game().log().captured()) out += "client: " + line.text + "\n";
           return out;
         }()
      << restarted.output();
  EXPECT_EQ(Cell::Of(back.player()->position2D()), goal) << "the walk was saved before the kill";
  back.disconnect();
  restarted.signal(SIGTERM);
  EXPECT_EQ(restarted.waitForExit(30s), 0) << restarted.output();
}

}  // namespace

TEST(ServerBinary, AKillDuringPlayLosesAtMostTheLastSaveInterval) { KillDuringPlayLosesAtMostTheLastSaveInterval({}); }

TEST(ServerBinary, AKillDuringPlayLosesAtMostTheLastSaveIntervalOnPostgres) {
  // The cluster is shared between tests, but each run gets a newly created database, so no
  // characters are left from another test.
  auto& cluster = test::PostgresCluster::Shared();
  KillDuringPlayLosesAtMostTheLastSaveInterval(cluster.url(cluster.createDatabase()));
}

namespace {

// Signs in as `account` (or with `token`) and plays until in the world or refused; the client,
// still connected when admitted.
std::unique_ptr<test::HeadlessClient> SignIn(int port, const std::string& account, const std::string& token = {}) {
  auto c = std::make_unique<test::HeadlessClient>(test::HeadlessClient::Options{.account = account, .token = token});
  if (!c->connect(static_cast<std::uint16_t>(port))) return c;
  // Stops at the first of admission, an error or a dropped connection, so a refusal does not use
  // up the whole time limit. Callers must check inWorld() themselves, as a client is returned in
  // every case.
  Play(*c, [&] { return c->inWorld() || !c->errors.empty() || c->disconnected; });
  return c;
}

std::string Listed(int httpPort) {
  auto res = FetchList(httpPort, 30s);
  return res ? res->body : std::string();
}

}  // namespace

TEST(ServerBinary, TwoServersOnOnePostgresDatabaseShareOneWorld) {
  auto& cluster = test::PostgresCluster::Shared();
  std::string database = cluster.url(cluster.createDatabase());
  TempDir eastDir, westDir;
  PlayedServer eastSetup(eastDir, database, "East");
  PlayedServer westSetup(westDir, database, "West");
  // Each server has its own folder, and so its own settings and secrets file; the database is what
  // they share. West starts once East answers, so they do not both set up the empty database at
  // the same moment.
  ServerProcess east(eastDir, eastSetup.args);
  ASSERT_TRUE(FetchList(eastSetup.http, 30s)) << east.output();
  auto west = std::make_unique<ServerProcess>(westDir, westSetup.args);
  ASSERT_TRUE(FetchList(westSetup.http, 30s)) << west->output();

  // Gold picked up on East...
  auto c = SignIn(eastSetup.tcp, "traveller");
  ASSERT_TRUE(c->inWorld()) << east.output();
  std::int64_t purse = c->player()->gold();
  std::uint32_t killed = 0;
  for (int round = 0; round < 6 && killed == 0; ++round) {
    killed = Fight(*c, eastSetup.map);
    if (killed == 0) Respawn(*c);
  }
  ASSERT_NE(killed, 0u) << east.output();
  ItemDrop* gold = nullptr;
  ASSERT_TRUE(Play(*c, [&] {
    for (auto& [id, identity] : c->client().spawned().all()) {
      auto* d = identity->gameObject().GetComponent<ItemDrop>();
      if (d != nullptr && identity->gameObject().name() == "Gold" &&
          d->playerAttribution() == c->player()->netIdentity()->netId()) {
        gold = d;
      }
    }
    return gold != nullptr;
  })) << east.output();
  NetworkIdentity* goldId = gold->netIdentity();
  As(*c, [&](Player& p) { p.CmdItemPickup(goldId); });
  ASSERT_TRUE(Play(*c, [&] { return c->player()->gold() > purse; })) << east.output();
  std::int64_t kept = c->player()->gold();

  // ...the same character cannot come in on West meanwhile...
  auto twice = SignIn(westSetup.tcp, "traveller");
  // The refusal has to name the server that holds the character, which West can know only through
  // the shared database.
  EXPECT_FALSE(twice->inWorld());
  EXPECT_THAT(twice->errors, ::testing::Contains("This character is already online on another server: East"))
      << west->output();

  // ...both servers are listed, each with its population...
  EXPECT_TRUE(test::Eventually([&] {
    // With exceptions off, a body that is empty or not JSON gives a value that is not an object,
    // so the check fails quietly and is tried again.
    auto doc = nlohmann::json::parse(Listed(westSetup.http), nullptr, false);
    return doc.is_object() && doc["server"].size() == 2 && doc["server"][0]["name"] == "East" &&
           doc["server"][0]["population"] == "1" && doc["server"][1]["name"] == "West";
  }, [] {}, 20.0)) << Listed(westSetup.http);

  // ...and after signing out of East it has the gold on West.
  std::string token = c->token;
  c->disconnect();
  std::unique_ptr<test::HeadlessClient> there;
  ASSERT_TRUE(test::Eventually([&] {
    // A refused client is replaced by a new one on the next attempt. The token was issued by East,
    // so this also shows that West accepts it.
    there = SignIn(westSetup.tcp, "ignored", token);  // refused until East has seen the logout
    return there->inWorld();
  }, [] {}, 30.0)) << west->output();
  EXPECT_EQ(there->player()->gold(), kept);

  // West dies with the player on it: East refuses the character until West's lease runs out.
  west->signal(SIGKILL);
  // A killed server cannot give up its hold on the character, so the hold lasts until the 6 second
  // lease from the settings expires.
  EXPECT_EQ(west->waitForExit(30s), 128 + SIGKILL);
  there.reset();
  // Tried straight after the kill, because the refusal can only be seen while the lease still
  // runs. The loop below then has 30 seconds, well beyond the lease.
  auto early = SignIn(eastSetup.tcp, "traveller");
  EXPECT_THAT(early->errors, ::testing::Contains("This character is already online on another server: West"));
  std::unique_ptr<test::HeadlessClient> back;
  ASSERT_TRUE(test::Eventually([&] {
    back = SignIn(eastSetup.tcp, "traveller");
    return back->inWorld();
  }, [] {}, 30.0)) << east.output();
  // The gold was picked up on East and carried to West, and must still be there after West was
  // killed without a normal shutdown.
  EXPECT_EQ(back->player()->gold(), kept);
  back->disconnect();
  east.signal(SIGTERM);
  EXPECT_EQ(east.waitForExit(30s), 0) << east.output();
}
