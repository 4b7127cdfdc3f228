// A person's session in the real `tessera` window against a real `tessera-server`: every walk,
// target, attack, pick-up and respawn is a click or a key pushed into the window. The client
// leaves a screenshot and a note of where things were at each moment; this test reads both.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "frontend/ArtGenerator.hpp"
#include "frontend/IconArt.hpp"
#include "frontend/SkillPlayTest.hpp"
#include "frontend/Screenshot.hpp"
#include "server/store/PostgresCluster.hpp"
#include "server/store/Store.hpp"

namespace tessera::test {
namespace {

const std::filesystem::path kApps = std::filesystem::path(TESSERA_BINARY_DIR) / "apps";
const std::filesystem::path kArtefacts = std::filesystem::path(TESSERA_BINARY_DIR) / "artefacts" / "play";

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int FreePort(int type) {
  int sock = socket(AF_INET, type, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  socklen_t len = sizeof(addr);
  getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
  close(sock);
  return ntohs(addr.sin_port);
}

// A program with its output in a file; killed by its pid when the test is done with it.
class Child {
 public:
  Child(std::vector<std::string> args, std::filesystem::path log) : log_(std::move(log)) {
    pid_ = fork();
    if (pid_ == 0) {
      int fd = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, 1);
      dup2(fd, 2);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Child() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  std::string output() const { return ReadFile(log_); }
  bool WaitFor(const std::string& text, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      if (output().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // The exit code, or -1 when it had to be killed past the limit.
  int Wait(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
  }
  void Stop() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      exited_ = true;
    }
  }

 private:
  std::filesystem::path log_;
  pid_t pid_ = -1;
  bool exited_ = false;
};

nlohmann::json Note(const std::string& moment, const std::filesystem::path& folder = kArtefacts) {
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() == ".json" && name.find("_" + moment + ".json") != std::string::npos) {
      return nlohmann::json::parse(ReadFile(e.path()));
    }
  }
  return nullptr;
}

PixelImage Shot(const nlohmann::json& note) { return Screenshot::LoadPng(note["screenshot"].get<std::string>()); }

// Pixels of the box whose colour is one of `colours`.
int CountColours(const PixelImage& img, int x0, int y0, int x1, int y1, const std::set<std::uint32_t>& colours) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x) {
      const Color32 c = img.at(x, y);
      n += colours.contains((std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b) ? 1 : 0;
    }
  }
  return n;
}

std::set<std::uint32_t> ArtColours(const std::string& sprite, int minAlpha = 255) {
  std::set<std::uint32_t> out;
  auto art = ArtGenerator::Generate(sprite);
  if (!art) return out;
  for (int y = 0; y < art->image.height(); ++y) {
    for (int x = 0; x < art->image.width(); ++x) {
      const Color32 c = art->image.at(x, y);
      if (c.a >= minAlpha) out.insert((std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b);
    }
  }
  return out;
}

// Pixels of the box within `tolerance` on every channel of one of `colours`.
int NearColours(const PixelImage& img, int x0, int y0, int x1, int y1, const std::set<std::uint32_t>& colours, int tolerance) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x) {
      const Color32 c = img.at(x, y);
      for (std::uint32_t want : colours) {
        if (std::abs(c.r - static_cast<int>(want >> 16)) <= tolerance && std::abs(c.g - static_cast<int>((want >> 8) & 255)) <= tolerance &&
            std::abs(c.b - static_cast<int>(want & 255)) <= tolerance) {
          ++n;
          break;
        }
      }
    }
  }
  return n;
}

// The share of a bar's middle row drawn in the fill colour.
double BarFill(const PixelImage& img, const nlohmann::json& rect, Color32 fill) {
  const int y = static_cast<int>(rect["y"].get<float>() + rect["h"].get<float>() * 0.5f);
  const int x0 = static_cast<int>(rect["x"].get<float>()) + 2, x1 = static_cast<int>(rect["x"].get<float>() + rect["w"].get<float>()) - 2;
  int filled = 0;
  for (int x = x0; x < x1; ++x) {
    const Color32 c = img.at(x, y);
    filled += std::abs(c.r - fill.r) < 8 && std::abs(c.g - fill.g) < 8 && std::abs(c.b - fill.b) < 8 ? 1 : 0;
  }
  return x1 > x0 ? static_cast<double>(filled) / (x1 - x0) : 0.0;
}

struct Session {
  int exitCode = -1;
  std::string transcript;
  std::string server;
};

bool WindowPlayEnabled() {
  const char* display = std::getenv("DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return std::getenv("TESSERA_WINDOW_TESTS") != nullptr && display != nullptr && *display != '\0' &&
         (driver == nullptr || std::string(driver) != "offscreen");
}

// The real server on free loopback ports and the real client playing through its window.
// On a SQLite file of its own unless given a database.
Session Play(bool full, double limitSeconds, std::string database = {}) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("play_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::remove_all(kArtefacts);
  const int tcp = FreePort(SOCK_STREAM);
  if (database.empty()) database = (dir / "world.db").string();
  Child server({(kApps / "tessera-server").string(), "--content", std::string(TESSERA_SOURCE_DIR) + "/content", "--database",
                database, "--secrets", (dir / "secrets.json").string(), "--tcp-port", std::to_string(tcp),
                "--enet-port", std::to_string(FreePort(SOCK_DGRAM)), "--http-port", std::to_string(FreePort(SOCK_STREAM))},
               dir / "server.txt");
  Session s;
  if (!server.WaitFor(" ready: ", 60.0)) {
    s.server = server.output();
    return s;
  }
  std::vector<std::string> args = {(kApps / "tessera").string(), "--address", "127.0.0.1", "--port", std::to_string(tcp),
                                   "--account", "player1", "--preferences", (dir / "preferences.json").string(),
                                   "--play-test", kArtefacts.string(), "--width", "960", "--height", "540"};
  if (full) args.push_back("--play-full");
  Child client(args, dir / "client.txt");
  s.exitCode = client.Wait(limitSeconds);
  s.transcript = client.output();
  server.Stop();
  s.server = server.output();
  if (s.exitCode == 0) std::filesystem::remove_all(dir);
  return s;
}

// The marker is drawn on the monster the player clicked; the target frame's bar is drawn
// short of full, as the monster's health says.
void CheckTargetAndDamage() {
  const nlohmann::json target = Note("target");
  ASSERT_TRUE(target.is_object() && target["target"].is_object()) << target.dump();
  const PixelImage targetShot = Shot(target);
  ASSERT_FALSE(targetShot.empty());
  const std::set<std::uint32_t> marker = ArtColours("Markers/Target");
  const int ppu = static_cast<int>(target["pixelsPerUnit"].get<float>());
  const int tx = static_cast<int>(target["target"]["x"].get<float>()), ty = static_cast<int>(target["target"]["y"].get<float>());
  EXPECT_GE(CountColours(targetShot, tx - ppu, ty - ppu, tx + ppu, ty + ppu, marker), 8) << "the enemy marker on the target";
  const nlohmann::json damage = Note("damage");
  ASSERT_TRUE(damage.is_object() && damage["targetHealth"].is_object()) << damage.dump();
  const double fill = BarFill(Shot(damage), damage["targetHealth"], {196, 48, 48, 255});
  EXPECT_LT(fill, 0.98) << "the target's bar dropped";
  EXPECT_NEAR(fill, damage["targetFill"].get<double>(), 0.08) << "the bar shows the health share";
}

TEST(PlayWindow, SignInTapAMonsterAndHitItWithTheSpellButton) {
  if (!WindowPlayEnabled()) GTEST_SKIP() << "runs in the frontend_window_play CTest entry, under Xvfb";
  // The world is alive: a monster may wander into the way or a slime may win the first
  // exchange. A person would try again; so does this test, once, on a fresh server.
  Session s = Play(false, 150.0);
  if (s.exitCode != 0) {
    std::printf("first session failed, trying once more:\n%s\n", s.transcript.c_str());
    s = Play(false, 150.0);
  }
  ASSERT_EQ(s.exitCode, 0) << s.transcript << "\n--- server\n" << s.server;
  for (const char* step : {"entered the world as", "took damage", "demo complete"}) {
    EXPECT_NE(s.transcript.find(step), std::string::npos) << step << "\n" << s.transcript;
  }
  CheckTargetAndDamage();
}

// The same session against a server whose world lives in PostgreSQL (a throw-away cluster of
// this test's own); its screenshots are kept in artefacts/play-postgres/.
TEST(PlayWindow, SignInAndPlayOnAServerKeptInPostgres) {
  if (!WindowPlayEnabled()) GTEST_SKIP() << "runs in the frontend_window_play CTest entry, under Xvfb";
  PostgresCluster cluster;
  const Session s = Play(false, 240.0, cluster.url("postgres"));
  ASSERT_EQ(s.exitCode, 0) << s.transcript << "\n--- server\n" << s.server;
  EXPECT_NE(s.transcript.find("entered the world as"), std::string::npos) << s.transcript;
  const auto kept = kArtefacts.parent_path() / "play-postgres";
  std::filesystem::remove_all(kept);
  std::filesystem::copy(kArtefacts, kept, std::filesystem::copy_options::recursive);
  CheckTargetAndDamage();
}

// Minutes long, with the server's balance deciding how many deaths the first kill takes: run it
// by hand with TESSERA_PLAY_FULL=1 (ctest -L soak).
TEST(PlayWindow, FightLootDieAndRespawnThroughTheWindow) {
  if (!WindowPlayEnabled() || std::getenv("TESSERA_PLAY_FULL") == nullptr) GTEST_SKIP() << "set TESSERA_PLAY_FULL=1";
  const Session s = Play(true, 600.0);
  ASSERT_EQ(s.exitCode, 0) << s.transcript << "\n--- server\n" << s.server;
  for (const char* step : {"entered the world as", "took damage", "is dead",
                           "picked up the loot", "the player died", "respawned at", "demo complete"}) {
    EXPECT_NE(s.transcript.find(step), std::string::npos) << step << "\n" << s.transcript;
  }
  CheckTargetAndDamage();
  // The death panel, with its title, over the world; after the respawn it is gone.
  const nlohmann::json dead = Note("dead");
  ASSERT_TRUE(dead.is_object() && dead["respawnPanel"].is_object()) << dead.dump();
  const nlohmann::json& panel = dead["respawnPanel"];
  EXPECT_GE(CountColours(Shot(dead), static_cast<int>(panel["x"].get<float>()), static_cast<int>(panel["y"].get<float>()),
                         static_cast<int>(panel["x"].get<float>() + panel["w"].get<float>()),
                         static_cast<int>(panel["y"].get<float>() + panel["h"].get<float>()), {0xE85040}),
            20)
      << "\"You are dead\" in its red";
  EXPECT_EQ(dead["player"]["health"].get<int>(), 0);
  const nlohmann::json respawn = Note("respawn");
  ASSERT_TRUE(respawn.is_object()) << s.transcript;
  EXPECT_GT(respawn["player"]["health"].get<int>(), 0);
  EXPECT_TRUE(respawn["respawnPanel"].is_null()) << "the death panel hides once the player stands again";
}


// The chat, party, guild and friends windows through the real window: the Chat button, a line
// typed and sent with Return that comes back from the server, then the other windows opened by
// their buttons. Each moment's screenshot shows the window drawn where its widgets say.
TEST(PlayWindow, SocialWindowsChatAndOpenTheOthersFromTheirButtons) {
  if (!WindowPlayEnabled()) GTEST_SKIP() << "runs in the frontend_window_social CTest entry, under Xvfb";
  const std::filesystem::path artefacts = std::filesystem::path(TESSERA_BINARY_DIR) / "artefacts" / "social";
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("social_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::remove_all(artefacts);
  std::filesystem::create_directories(dir);
  const int tcp = FreePort(SOCK_STREAM);
  Child server({(kApps / "tessera-server").string(), "--content", std::string(TESSERA_SOURCE_DIR) + "/content", "--database",
                (dir / "world.db").string(), "--secrets", (dir / "secrets.json").string(), "--tcp-port", std::to_string(tcp),
                "--enet-port", std::to_string(FreePort(SOCK_DGRAM)), "--http-port", std::to_string(FreePort(SOCK_STREAM))},
               dir / "server.txt");
  ASSERT_TRUE(server.WaitFor(" ready: ", 60.0)) << server.output();
  Child client({(kApps / "tessera").string(), "--address", "127.0.0.1", "--port", std::to_string(tcp), "--account",
                "talker", "--preferences", (dir / "preferences.json").string(), "--social-test", artefacts.string(),
                "--width", "960", "--height", "540"},
               dir / "client.txt");
  const int code = client.Wait(180.0);
  const std::string transcript = client.output();
  server.Stop();
  ASSERT_EQ(code, 0) << transcript << "\n--- server\n" << server.output();
  for (const char* moment : {"chat", "party", "guild", "friends"}) {
    const nlohmann::json note = Note(moment, artefacts);
    ASSERT_TRUE(note.is_object()) << moment;
    const char* key = std::string(moment) == "chat"    ? "UIChat"
                      : std::string(moment) == "party" ? "UIParty"
                      : std::string(moment) == "guild" ? "UIGuild"
                                                       : "UIFriends";
    ASSERT_TRUE(note[key].is_object()) << moment << ": the window is open\n" << note.dump();
    const PixelImage shot = Shot(note);
    ASSERT_FALSE(shot.empty());
    const auto& r = note[key];
    // The window's dark panel covers its rectangle on screen where the bright world was.
    int dark = 0, total = 0;
    for (int y = static_cast<int>(r["y"].get<float>()) + 4; y < static_cast<int>(r["y"].get<float>() + r["h"].get<float>()) - 4; y += 3) {
      for (int x = static_cast<int>(r["x"].get<float>()) + 4; x < static_cast<int>(r["x"].get<float>() + r["w"].get<float>()) - 4; x += 3) {
        const Color32 c = shot.at(x, y);
        ++total;
        dark += c.r < 80 && c.g < 80 && c.b < 90 ? 1 : 0;
      }
    }
    EXPECT_GT(dark, total / 2) << moment << ": the window's panel over the world";
  }
  EXPECT_EQ(Note("chat", artefacts)["chatRow0"].get<std::string>(), "hello from the window") << "the line came back from the server";
  std::filesystem::remove_all(dir);
}

// Two servers of one world (one database), the second on another loopback address: the
// player, seen on the minimap, taps the Guide, whose server list greys the server played on,
// and a tap on the other one brings the same character into the world there.
TEST(PlayWindow, TravelToAnotherServerThroughTheGuidesList) {
  if (!WindowPlayEnabled()) GTEST_SKIP() << "runs in the frontend_window_travel CTest entry, under Xvfb";
  const std::filesystem::path artefacts = std::filesystem::path(TESSERA_BINARY_DIR) / "artefacts" / "travel";
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("travel_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::remove_all(artefacts);
  std::filesystem::create_directories(dir);
  auto serverArgs = [&](const std::string& name, const std::string& address, int tcp, int enet, int http) {
    return std::vector<std::string>{(kApps / "tessera-server").string(), "--content", std::string(TESSERA_SOURCE_DIR) + "/content",
                                    "--database", (dir / "world.db").string(), "--secrets", (dir / "secrets.json").string(),
                                    "--name", name, "--bind", address, "--advertise", address,
                                    "--tcp-port", std::to_string(tcp), "--enet-port", std::to_string(enet),
                                    "--http-port", std::to_string(http)};
  };
  // The far server first, so the near one lists it from its first answer. It picks its own
  // ports (free ports of 127.0.0.1 say nothing of 127.0.0.2) and names them when ready.
  Child far(serverArgs("Highlands", "127.0.0.2", 0, 0, 0), dir / "far.txt");
  ASSERT_TRUE(far.WaitFor(" ready: ", 60.0)) << far.output();
  const std::string farReady = far.output();
  const std::size_t at = farReady.find("TCP port ");
  ASSERT_NE(at, std::string::npos) << farReady;
  const int farTcp = std::atoi(farReady.c_str() + at + 9);
  const int nearTcp = FreePort(SOCK_STREAM), nearHttp = FreePort(SOCK_STREAM);
  Child near(serverArgs("Village", "127.0.0.1", nearTcp, FreePort(SOCK_DGRAM), nearHttp), dir / "near.txt");
  ASSERT_TRUE(near.WaitFor(" ready: ", 60.0)) << near.output();
  Child client({(kApps / "tessera").string(), "--address", "127.0.0.1", "--port", std::to_string(nearTcp), "--server-list",
                "http://127.0.0.1:" + std::to_string(nearHttp) + "/servers.json", "--account", "traveller", "--preferences",
                (dir / "preferences.json").string(), "--travel-test", artefacts.string(), "--width", "960", "--height", "540"},
               dir / "client.txt");
  const int code = client.Wait(200.0);
  const std::string transcript = client.output();
  near.Stop();
  far.Stop();
  ASSERT_EQ(code, 0) << transcript << "\n--- near\n" << near.output() << "\n--- far\n" << far.output();

  // The minimap: its frame shows the land, and the player's white dot in its middle.
  const nlohmann::json world = Note("world", artefacts);
  ASSERT_TRUE(world.is_object() && world["miniMap"].is_object()) << world.dump();
  const PixelImage worldShot = Shot(world);
  const auto& m = world["miniMap"];
  const int mx = static_cast<int>(m["x"].get<float>()), my = static_cast<int>(m["y"].get<float>());
  const int mw = static_cast<int>(m["w"].get<float>()), mh = static_cast<int>(m["h"].get<float>());
  EXPECT_GE(CountColours(worldShot, mx + mw / 2 - 6, my + mh / 2 - 6, mx + mw / 2 + 6, my + mh / 2 + 6, {0xFFFFFF}), 6)
      << "the player's dot in the middle of the minimap";
  int land = 0, total = 0;
  for (int y = my + 6; y < my + mh - 6; y += 2) {
    for (int x = mx + 6; x < mx + mw - 6; x += 2) {
      const Color32 c = worldShot.at(x, y);
      ++total;
      land += c.r + c.g + c.b > 150 ? 1 : 0;
    }
  }
  EXPECT_GT(land, total / 2) << "the minimap is drawn with the land, not left an empty frame";

  // The list: both servers by name, the one played on greyed, drawn as a window over the world.
  const nlohmann::json list = Note("serverlist", artefacts);
  ASSERT_TRUE(list.is_object() && list["serverList"].is_object()) << list.dump();
  ASSERT_EQ(list["rows"].size(), 2u) << list.dump();
  EXPECT_EQ(list["rows"][0]["name"], "Highlands");
  EXPECT_EQ(list["rows"][1]["name"], "Village");
  EXPECT_TRUE(list["rows"][0]["enabled"].get<bool>());
  EXPECT_FALSE(list["rows"][1]["enabled"].get<bool>()) << "the server played on cannot be chosen";
  const PixelImage listShot = Shot(list);
  const auto& row = list["rows"][0]["rect"];
  const Color32 button = listShot.at(static_cast<int>(row["x"].get<float>()) + 6, static_cast<int>(row["y"].get<float>()) + 6);
  const auto& grey = list["rows"][1]["rect"];
  const Color32 greyed = listShot.at(static_cast<int>(grey["x"].get<float>()) + 6, static_cast<int>(grey["y"].get<float>()) + 6);
  EXPECT_GT(button.r + button.g + button.b, greyed.r + greyed.g + greyed.b + 40) << "the greyed button is drawn darker";

  // The travel: the same character in the world on the other server.
  const nlohmann::json travelled = Note("travelled", artefacts);
  ASSERT_TRUE(travelled.is_object()) << transcript;
  EXPECT_EQ(travelled["address"], "127.0.0.2");
  EXPECT_EQ(travelled["port"].get<int>(), farTcp);
  EXPECT_TRUE(travelled["serverList"].is_null()) << "the list closed on choosing";
  EXPECT_TRUE(travelled["miniMap"].is_object()) << "the minimap is back with the player";
  std::filesystem::remove_all(dir);
}

// The item and look windows through the real `tessera` window against the real
// `tessera-server`: the sword equipped from its card (drawn on the character, the attack up), a
// stack split with Shift held, a colour chosen, an outfit worn, the purchase window of a piece
// the diamonds do not cover, the preview's slider and gender button, a spell's mana drunk back
// from the quick slot, a potion dragged onto the world, all on the smallest screen the game
// supports. Then the server restarts and a second session finds all of it kept. Screenshots and
// notes land in artefacts/inventory/.
TEST(PlayWindow, InventoryEquipSplitLooksAndDropKeptAcrossAServerRestart) {
  if (!WindowPlayEnabled()) GTEST_SKIP() << "runs in the frontend_window_inventory CTest entry, under Xvfb";
  const std::filesystem::path artefacts = std::filesystem::path(TESSERA_BINARY_DIR) / "artefacts" / "inventory";
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("inventory_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::remove_all(artefacts);
  std::filesystem::create_directories(dir);
  const int tcp = FreePort(SOCK_STREAM);
  const std::vector<std::string> serverArgs = {
      (kApps / "tessera-server").string(), "--content", std::string(TESSERA_SOURCE_DIR) + "/content", "--database",
      (dir / "world.db").string(), "--secrets", (dir / "secrets.json").string(), "--tcp-port", std::to_string(tcp),
      "--enet-port", std::to_string(FreePort(SOCK_DGRAM)), "--http-port", std::to_string(FreePort(SOCK_STREAM))};
  auto client = [&](const std::string& log, bool recheck) {
    std::vector<std::string> args = {(kApps / "tessera").string(), "--address", "127.0.0.1", "--port", std::to_string(tcp),
                                     "--account", "tailor", "--preferences", (dir / "preferences.json").string(),
                                     "--inventory-test", artefacts.string(), "--width", "720", "--height", "480"};
    if (recheck) args.push_back("--inventory-recheck");
    return std::make_unique<Child>(args, dir / log);
  };
  {
    Child server(serverArgs, dir / "server.txt");
    ASSERT_TRUE(server.WaitFor(" ready: ", 60.0)) << server.output();
    auto first = client("client.txt", false);
    const int code = first->Wait(240.0);
    const std::string transcript = first->output();
    server.Stop();
    ASSERT_EQ(code, 0) << transcript << "\n--- server\n" << server.output();
  }
  const nlohmann::json card = Note("card", artefacts), equipped = Note("equipped", artefacts);
  const nlohmann::json dropped = Note("dropped", artefacts), shortOf = Note("buy_short", artefacts);
  ASSERT_TRUE(card.is_object() && equipped.is_object() && dropped.is_object() && shortOf.is_object());
  EXPECT_GT(equipped["attack"].get<int>(), card["attack"].get<int>()) << "the attack follows the sword worn";
  EXPECT_EQ(equipped["weaponDrawn"].get<std::string>(), "outfits/SwordVisual1.png") << "and the sword is drawn";
  EXPECT_EQ(shortOf["coins"].get<int>(), 0) << "nothing bought without the diamonds";
  const nlohmann::json cast = Note("spell_cast", artefacts), drunk = Note("quick_potion", artefacts);
  ASSERT_TRUE(cast.is_object() && drunk.is_object());
  auto manaPotions = [](const nlohmann::json& note) {
    int n = 0;
    for (const auto& slot : note["inventory"]) n += slot["item"] == "PotionMana1" ? slot["amount"].get<int>() : 0;
    return n;
  };
  EXPECT_EQ(manaPotions(drunk), manaPotions(cast) - 1) << "one drunk from the quick slot";
  EXPECT_EQ(dropped["position"], card["position"]) << "no press on a window walked the character off";

  Child server(serverArgs, dir / "server2.txt");
  ASSERT_TRUE(server.WaitFor(" ready: ", 60.0)) << server.output();
  auto second = client("client2.txt", true);
  const int code = second->Wait(120.0);
  const std::string transcript = second->output();
  server.Stop();
  ASSERT_EQ(code, 0) << transcript << "\n--- server\n" << server.output();
  const nlohmann::json after = Note("after_restart", artefacts);
  ASSERT_TRUE(after.is_object()) << transcript;
  EXPECT_EQ(after["equipment"], dropped["equipment"]) << "worn as it was";
  EXPECT_EQ(after["inventory"], dropped["inventory"]) << "split and dropped as it was";
  EXPECT_EQ(after["worn"], dropped["worn"]) << "the outfit and the female body kept";
  EXPECT_EQ(after["colour2"], dropped["colour2"]) << "the slider's colour kept";
  EXPECT_EQ(after["attack"], equipped["attack"]);
  const PixelImage shot = Shot(after);
  EXPECT_FALSE(shot.empty());
  std::filesystem::remove_all(dir);
}

std::int64_t Held(const nlohmann::json& note, const std::string& item) {
  std::int64_t n = 0;
  for (const auto& s : note["inventory"]) n += s["item"] == item ? s["amount"].get<std::int64_t>() : 0;
  return n;
}

// Two real `tessera` windows trade through a real `tessera-server`. The inviter sells potions
// at the Merchant, taps the other player and presses Trade in the inspect window, offers the
// sword, three potions and 15 gold; the answerer buys 100 diamonds in the Diamonds window
// (the local store's receipt, credited by the server), accepts the invitation and offers 30
// diamonds. Both lock and accept, and the settlement shows in both windows; after a server
// restart each finds what it had, pages through the Chronicler's list of supporters, asks the
// Scribe for a new name (bob buys diamonds and a rename first and is renamed; ann, without a
// rename, is refused) and looks at the Dyer's offer; ann then buys a brew at the Merchant with
// the diamonds she was given. Screenshots and notes land in
// artefacts/trade/<side>/.
TEST(PlayWindow, TradeBetweenTwoWindowsKeptAcrossAServerRestart) {
  if (!WindowPlayEnabled()) GTEST_SKIP() << "runs in the frontend_window_trade CTest entry, under Xvfb";
  const std::filesystem::path artefacts = std::filesystem::path(TESSERA_BINARY_DIR) / "artefacts" / "trade";
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("trade_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::remove_all(artefacts);
  std::filesystem::create_directories(dir);
  const int tcp = FreePort(SOCK_STREAM);
  const std::string secrets = (dir / "secrets.json").string();
  const std::vector<std::string> serverArgs = {
      (kApps / "tessera-server").string(), "--content", std::string(TESSERA_SOURCE_DIR) + "/content", "--database",
      (dir / "world.db").string(), "--secrets", secrets, "--tcp-port", std::to_string(tcp),
      "--enet-port", std::to_string(FreePort(SOCK_DGRAM)), "--http-port", std::to_string(FreePort(SOCK_STREAM))};
  auto client = [&](const std::string& account, const std::string& role, const std::string& log) {
    return std::make_unique<Child>(
        std::vector<std::string>{(kApps / "tessera").string(), "--address", "127.0.0.1", "--port", std::to_string(tcp),
                                 "--account", account, "--preferences", (dir / (account + ".json")).string(), "--secrets", secrets,
                                 "--trade-test", (artefacts / account).string(), "--trade-role", role, "--width", "800",
                                 "--height", "560"},
        dir / log);
  };
  {
    Child server(serverArgs, dir / "server.txt");
    ASSERT_TRUE(server.WaitFor(" ready: ", 60.0)) << server.output();
    auto bob = client("bob", "answer", "bob.txt");
    auto ann = client("ann", "invite", "ann.txt");
    const int annCode = ann->Wait(300.0);
    const int bobCode = bob->Wait(60.0);
    server.Stop();
    ASSERT_EQ(annCode, 0) << ann->output() << "\n--- bob\n" << bob->output() << "\n--- server\n" << server.output();
    ASSERT_EQ(bobCode, 0) << bob->output() << "\n--- server\n" << server.output();
  }
  const nlohmann::json annBefore = Note("trading", artefacts / "ann"), annAfter = Note("settled", artefacts / "ann");
  const nlohmann::json bobBefore = Note("invited", artefacts / "bob"), bobAfter = Note("settled", artefacts / "bob");
  ASSERT_TRUE(annBefore.is_object() && annAfter.is_object() && bobBefore.is_object() && bobAfter.is_object());
  const nlohmann::json sold = Note("sold", artefacts / "ann"), diamonds = Note("diamonds", artefacts / "bob");
  EXPECT_EQ(sold["gold"].get<std::int64_t>(), 4 * 5) << "four potions sold at the Merchant";
  EXPECT_EQ(diamonds["coins"].get<std::int64_t>(), 100) << "the first pack credited once";
  EXPECT_EQ(Held(annAfter, "Sword1"), Held(annBefore, "Sword1") - 1);
  EXPECT_EQ(Held(bobAfter, "Sword1"), Held(bobBefore, "Sword1") + 1);
  EXPECT_EQ(Held(annAfter, "Potion1"), Held(annBefore, "Potion1") - 3);
  EXPECT_EQ(Held(bobAfter, "Potion1"), Held(bobBefore, "Potion1") + 3);
  EXPECT_EQ(annAfter["gold"].get<std::int64_t>(), annBefore["gold"].get<std::int64_t>() - 15);
  EXPECT_EQ(bobAfter["gold"].get<std::int64_t>(), bobBefore["gold"].get<std::int64_t>() + 15);
  EXPECT_EQ(annAfter["coins"].get<std::int64_t>(), annBefore["coins"].get<std::int64_t>() + 30);
  EXPECT_EQ(bobAfter["coins"].get<std::int64_t>(), bobBefore["coins"].get<std::int64_t>() - 30);
  // Both windows showed the whole offer of the other side before the last acceptance.
  const nlohmann::json locked = Note("partner_accepted", artefacts / "bob");
  ASSERT_TRUE(locked.is_object() && locked["UITrade"].is_object());
  EXPECT_EQ(locked["partnerMoney"], "15 gold, 0 diamonds");
  EXPECT_EQ(locked["ownMoney"], "0 gold, 30 diamonds");
  EXPECT_EQ(locked["partnerStatus"], "Accepted");
  const PixelImage shot = Shot(locked);
  ASSERT_FALSE(shot.empty());
  const auto& r = locked["UITrade"];
  int dark = 0, total = 0;
  for (int y = static_cast<int>(r["y"].get<float>()) + 4; y < static_cast<int>(r["y"].get<float>() + r["h"].get<float>()) - 4; y += 3) {
    for (int x = static_cast<int>(r["x"].get<float>()) + 4; x < static_cast<int>(r["x"].get<float>() + r["w"].get<float>()) - 4; x += 3) {
      const Color32 c = shot.at(x, y);
      ++total;
      dark += c.r < 80 && c.g < 80 && c.b < 90 ? 1 : 0;
    }
  }
  EXPECT_GT(dark, total / 3) << "the trading window's panel is drawn over the world";

  // What the server kept, read by a second session of each side after a restart.
  Child server(serverArgs, dir / "server2.txt");
  ASSERT_TRUE(server.WaitFor(" ready: ", 60.0)) << server.output();
  for (const char* side : {"ann", "bob"}) {
    const bool renamer = std::string(side) == "bob";
    auto again = client(side, renamer ? "recheck-rename" : "recheck", std::string(side) + "2.txt");
    const int code = again->Wait(120.0);
    ASSERT_EQ(code, 0) << again->output() << "\n--- server\n" << server.output();
    const nlohmann::json kept = Note("after_restart", artefacts / side);
    const nlohmann::json settled = Note("settled", artefacts / side);
    ASSERT_TRUE(kept.is_object()) << side;
    EXPECT_EQ(kept["inventory"], settled["inventory"]) << side;
    EXPECT_EQ(kept["gold"], settled["gold"]) << side;
    EXPECT_EQ(kept["coins"], settled["coins"]) << side;
    // The Chronicler's list, as the server replicates it: 23 names make two pages.
    const nlohmann::json first = Note("supporters", artefacts / side), second = Note("supporters_page2", artefacts / side);
    ASSERT_TRUE(first.is_object() && second.is_object()) << side;
    EXPECT_TRUE(first["UIPatreon"].is_object());
    EXPECT_EQ(first["supporters"].size(), 20u);
    EXPECT_EQ(first["supporters"][0], "Aldric");
    EXPECT_EQ(second["supporters"].size(), 3u);
    EXPECT_EQ(second["supporters"][2], "Wystan");
    // The Scribe and the Dyer, through their windows.
    const nlohmann::json renamed = Note("renamed", artefacts / side), colour = Note("name_colour", artefacts / side);
    ASSERT_TRUE(renamed.is_object() && colour.is_object()) << side;
    EXPECT_TRUE(renamed["UIRename"].is_object()) << side;
    EXPECT_EQ(renamed["renameMessage"], renamer ? "Your name is now Robert" : "Buy a rename first") << side;
    EXPECT_EQ(renamed["name"], renamer ? "Robert" : "ann") << side;
    EXPECT_TRUE(colour["UINameColor"].is_object()) << side;
    if (!renamer) {
      // A purchase at the Merchant through the shop's window, paid with the traded diamonds.
      const nlohmann::json bought = Note("bought", artefacts / side);
      ASSERT_TRUE(bought.is_object()) << side;
      EXPECT_EQ(bought["coins"].get<std::int64_t>(), settled["coins"].get<std::int64_t>() - 20);
      EXPECT_EQ(Held(bought, "PotionXp1"), Held(settled, "PotionXp1") + 1);
    }
  }
  server.Stop();
  std::filesystem::remove_all(dir);
}

// The market's windows through the real window against the real server: one client deposits a
// potion at the bank and takes it back; then a seller and a buyer, each in its own window, sell
// and buy a stall entry and an auction listing, and the seller collects the price from the
// delivery box. Screenshots and notes land in artefacts/market/.
class MarketWindows {
 public:
  static std::filesystem::path Artefacts() { return std::filesystem::path(TESSERA_BINARY_DIR) / "artefacts" / "market"; }
  static std::unique_ptr<Child> Server(const std::filesystem::path& dir, int tcp, const std::string& log = "server.txt") {
    auto server = std::make_unique<Child>(
        std::vector<std::string>{(kApps / "tessera-server").string(), "--content",
                                 std::string(TESSERA_SOURCE_DIR) + "/content", "--database", (dir / "world.db").string(),
                                 "--secrets", (dir / "secrets.json").string(), "--tcp-port", std::to_string(tcp),
                                 "--enet-port", std::to_string(FreePort(SOCK_DGRAM)), "--http-port",
                                 std::to_string(FreePort(SOCK_STREAM))},
        dir / log);
    return server;
  }
  static std::unique_ptr<Child> Client(const std::filesystem::path& dir, int tcp, const std::string& account,
                                       const std::string& part, const std::filesystem::path& artefacts,
                                       const std::string& log = "") {
    return std::make_unique<Child>(
        std::vector<std::string>{(kApps / "tessera").string(), "--address", "127.0.0.1", "--port", std::to_string(tcp),
                                 "--account", account, "--preferences", (dir / (account + ".json")).string(),
                                 "--market-test", part + ":" + artefacts.string(), "--width", "960", "--height", "600"},
        dir / (log.empty() ? account + ".txt" : log));
  }
  // The window's dark panel covers its rectangle where the bright world was.
  static void ExpectPanelDrawn(const nlohmann::json& note, const char* window) {
    ASSERT_TRUE(note[window].is_object()) << window << " is open\n" << note.dump();
    const PixelImage shot = Shot(note);
    ASSERT_FALSE(shot.empty());
    const auto& r = note[window];
    int dark = 0, total = 0;
    for (int y = static_cast<int>(r["y"].get<float>()) + 6; y < static_cast<int>(r["y"].get<float>() + r["h"].get<float>()) - 6; y += 3) {
      for (int x = static_cast<int>(r["x"].get<float>()) + 6; x < static_cast<int>(r["x"].get<float>() + r["w"].get<float>()) - 6; x += 3) {
        const Color32 c = shot.at(x, y);
        ++total;
        dark += c.r < 80 && c.g < 80 && c.b < 90 ? 1 : 0;
      }
    }
    EXPECT_GT(dark, total / 3) << window << ": its panel over the world";
  }
};

TEST(PlayWindow, MarketBankDepositAndWithdrawalThroughTheWindow) {
  if (!WindowPlayEnabled()) GTEST_SKIP() << "runs in the frontend_window_market CTest entry, under Xvfb";
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("market_bank_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path a = MarketWindows::Artefacts() / "bank";
  std::filesystem::remove_all(a);
  {
    // Gems for the rent of a stall place.
    auto store = Store::Open((dir / "world.db").string());
    auto account = store->accounts().create("saver", AccountKind::Guest, 1);
    ASSERT_TRUE(account);
    auto saver = store->characters().create(account->id, "Saver", 1);
    ASSERT_TRUE(saver);
    // Straight into its row: a character never saved still gets the starter kit when it enters.
    store->connection().query("UPDATE characters SET coins = 20 WHERE id = ?", {saver->id});
  }
  const int tcp = FreePort(SOCK_STREAM);
  auto server = MarketWindows::Server(dir, tcp);
  ASSERT_TRUE(server->WaitFor(" ready: ", 60.0)) << server->output();
  auto client = MarketWindows::Client(dir, tcp, "saver", "bank", a);
  const int code = client->Wait(240.0);
  const std::string transcript = client->output();
  server->Stop();
  ASSERT_EQ(code, 0) << transcript << "\n--- server\n" << server->output();
  const nlohmann::json deposit = Note("deposit", a);
  ASSERT_TRUE(deposit.is_object());
  EXPECT_EQ(deposit["banked"], 1);
  EXPECT_EQ(deposit["potions"], 9);
  MarketWindows::ExpectPanelDrawn(deposit, "UIBank");
  const nlohmann::json withdraw = Note("withdraw", a);
  EXPECT_EQ(withdraw["banked"], 0);
  EXPECT_EQ(withdraw["potions"], 10);
  // The rental window of the stall place, then the place rented for the potion on the stall.
  const nlohmann::json rent = Note("place_rent", a), rented = Note("place_rented", a);
  MarketWindows::ExpectPanelDrawn(rent, "UIMerchantPlaceRent");
  MarketWindows::ExpectPanelDrawn(rented, "UIMerchantPlace");
  EXPECT_EQ(rented["gems"], 10) << "5 hours at 2 gems";
  EXPECT_EQ(rented["stall"], 1);
  ASSERT_TRUE(Note("place_world", a).is_object());
  std::filesystem::remove_all(dir);
}

// Two real windows against one real server: the seller puts a potion on its stall and a sword up
// at the auction house; the buyer collects the gold waiting in its box, buys the stall entry from
// the seller's window and the listing from the auction house; the seller collects the proceeds
// from its delivery box. Then the server restarts and both find their holdings kept.
TEST(PlayWindow, MarketStallAndAuctionSalesBetweenTwoClients) {
  if (!WindowPlayEnabled()) GTEST_SKIP() << "runs in the frontend_window_market_trade CTest entry, under Xvfb";
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("market_trade_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path a = MarketWindows::Artefacts() / "trade";
  std::filesystem::remove_all(a);
  {
    // The buyer's gold waits in its delivery box, as proceeds of an earlier sale would.
    auto store = Store::Open((dir / "world.db").string());
    auto account = store->accounts().create("buyer", AccountKind::Guest, 1);
    ASSERT_TRUE(account);
    auto buyer = store->characters().create(account->id, "Buyer", 1);
    ASSERT_TRUE(buyer);
    StoredDelivery gold;
    gold.gold = 5000;
    ASSERT_GT(store->deliveries().add(buyer->id, gold, 1), 0);
  }
  {
    const int tcp = FreePort(SOCK_STREAM);
    auto server = MarketWindows::Server(dir, tcp, "server.txt");
    ASSERT_TRUE(server->WaitFor(" ready: ", 60.0)) << server->output();
    auto seller = MarketWindows::Client(dir, tcp, "seller", "seller", a);
    auto buyer = MarketWindows::Client(dir, tcp, "buyer", "buyer", a);
    const int buyerCode = buyer->Wait(300.0);
    const int sellerCode = seller->Wait(180.0);
    server->Stop();
    ASSERT_EQ(buyerCode, 0) << buyer->output() << "\n--- seller\n" << seller->output() << "\n--- server\n" << server->output();
    ASSERT_EQ(sellerCode, 0) << seller->output() << "\n--- server\n" << server->output();
  }
  MarketWindows::ExpectPanelDrawn(Note("stall_up", a), "UIMerchant");
  MarketWindows::ExpectPanelDrawn(Note("tax_quote", a), "UIAuctionHouseTax");
  MarketWindows::ExpectPanelDrawn(Note("listings", a), "UIAuctionHouseBuy");
  MarketWindows::ExpectPanelDrawn(Note("stall_entry", a), "UIMerchantEntry");
  const nlohmann::json sold = Note("sold", a), collected = Note("collected", a);
  ASSERT_TRUE(sold.is_object() && collected.is_object());
  EXPECT_GT(collected["gold"].get<long>(), sold["gold"].get<long>()) << "the proceeds reached the purse";
  EXPECT_EQ(collected["deliveries"], 0);
  const nlohmann::json bought = Note("bought_listing", a);
  EXPECT_EQ(Note("bought_stall", a)["potions"], 11);
  EXPECT_EQ(bought["swords"], 2);
  EXPECT_GE(Note("stall_sold", a)["gold"].get<long>(), 7) << "the stall's price went straight to the seller online";

  // Both sign in again after a restart: what each held when it left is what the store kept.
  const int tcp = FreePort(SOCK_STREAM);
  auto server = MarketWindows::Server(dir, tcp, "server2.txt");
  ASSERT_TRUE(server->WaitFor(" ready: ", 60.0)) << server->output();
  auto seller = MarketWindows::Client(dir, tcp, "seller", "check", a / "seller_kept", "seller2.txt");
  auto buyer = MarketWindows::Client(dir, tcp, "buyer", "check", a / "buyer_kept", "buyer2.txt");
  const int buyerCode = buyer->Wait(120.0), sellerCode = seller->Wait(120.0);
  server->Stop();
  ASSERT_EQ(buyerCode, 0) << buyer->output() << "\n--- server\n" << server->output();
  ASSERT_EQ(sellerCode, 0) << seller->output() << "\n--- server\n" << server->output();
  const nlohmann::json sellerKept = Note("kept", a / "seller_kept"), buyerKept = Note("kept", a / "buyer_kept");
  ASSERT_TRUE(sellerKept.is_object() && buyerKept.is_object());
  for (const char* held : {"gold", "potions", "swords", "deliveries", "stall"}) {
    EXPECT_EQ(sellerKept[held], collected[held]) << "the seller's " << held;
    EXPECT_EQ(buyerKept[held], bought[held]) << "the buyer's " << held;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tessera::test

namespace tessera::test {
namespace {

// The colours of an icon the interface draws from the content's path.
std::set<std::uint32_t> IconColours(const std::string& path) {
  std::set<std::uint32_t> out;
  auto art = IconArt::Generate(path);
  if (!art) return out;
  for (int y = 0; y < art->image.height(); ++y) {
    for (int x = 0; x < art->image.width(); ++x) {
      const Color32 c = art->image.at(x, y);
      if (c.a == 255) out.insert((std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b);
    }
  }
  return out;
}

// Every class casts its three skills through the window (class buttons, a tap on a monster, the
// attack and spell buttons, a tap on the ground for the Mage) against the real server, and each
// cast is seen: the projectile, the effect or the burning area drawn where the client has it,
// the buff's picture in the buff bar, the target's bar falling. The character has learned its
// extra spells, as the store keeps them across the server's restart.
TEST(PlayWindow, SkillsOfEveryClassAreCastThroughTheWindowAndSeen) {
  if (!WindowPlayEnabled()) GTEST_SKIP() << "runs in the frontend_window_skills CTest entry, under Xvfb";
  const std::filesystem::path artefacts = std::filesystem::path(TESSERA_BINARY_DIR) / "artefacts" / "skills";
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("skills_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::remove_all(artefacts);
  std::filesystem::create_directories(dir);
  const std::string database = (dir / "world.db").string();
  auto startServer = [&](const std::string& log) {
    const int tcp = FreePort(SOCK_STREAM);
    auto server = std::make_unique<Child>(
        std::vector<std::string>{(kApps / "tessera-server").string(), "--content", std::string(TESSERA_SOURCE_DIR) + "/content",
                                 "--database", database, "--secrets", (dir / "secrets.json").string(), "--tcp-port",
                                 std::to_string(tcp), "--enet-port", std::to_string(FreePort(SOCK_DGRAM)), "--http-port",
                                 std::to_string(FreePort(SOCK_STREAM))},
        dir / log);
    return std::make_pair(std::move(server), tcp);
  };
  {
    // The character is made by its first sign-in.
    auto [server, tcp] = startServer("server1.txt");
    ASSERT_TRUE(server->WaitFor(" ready: ", 60.0)) << server->output();
    Child client({(kApps / "tessera").string(), "--headless", "--address", "127.0.0.1", "--port", std::to_string(tcp),
                  "--account", "caster", "--preferences", (dir / "preferences.json").string()},
                 dir / "client1.txt");
    ASSERT_TRUE(client.WaitFor("in the world", 60.0)) << client.output();
    client.Stop();
    server->Stop();
  }
  {
    // What scrolls of the spells would teach, and a few levels to fight the fields with.
    std::unique_ptr<Store> store = Store::Open(database);
    const std::optional<Account> account = store->accounts().findByName("caster");
    ASSERT_TRUE(account.has_value());
    const std::vector<std::int64_t> ids = store->characters().listForAccount(account->id);
    ASSERT_EQ(ids.size(), 1u);
    std::optional<CharacterRecord> record = store->characters().load(ids.front());
    ASSERT_TRUE(record.has_value());
    record->spellExtra.fill(1);
    record->classLevels.fill(10);
    record->experience[0].level = 10;
    ASSERT_TRUE(store->characters().save(*record, record->saved + 1));
  }
  // The world is alive and a crowd of monsters may win a fight; a person would try again, and so
  // does this test, once.
  int code = -1;
  std::string transcript;
  for (int attempt = 0; attempt < 2 && code != 0; ++attempt) {
    if (attempt > 0) std::printf("first session failed, trying once more:\n%s\n", transcript.c_str());
    std::filesystem::remove_all(artefacts);
    auto [server, tcp] = startServer("server" + std::to_string(attempt + 2) + ".txt");
    ASSERT_TRUE(server->WaitFor(" ready: ", 60.0)) << server->output();
    Child client({(kApps / "tessera").string(), "--address", "127.0.0.1", "--port", std::to_string(tcp), "--account", "caster",
                  "--preferences", (dir / "preferences.json").string(), "--skill-test", artefacts.string(), "--width", "960",
                  "--height", "540"},
                 dir / "client2.txt");
    code = client.Wait(300.0);
    transcript = client.output();
    server->Stop();
    transcript += "\n--- server\n" + server->output();
  }
  ASSERT_EQ(code, 0) << transcript;

  for (const SkillPlayTest::Cast& cast : SkillPlayTest::Casts()) {
    SCOPED_TRACE(cast.moment);
    const nlohmann::json note = Note(cast.moment, artefacts);
    ASSERT_TRUE(note.is_object()) << transcript;
    const PixelImage shot = Shot(note);
    ASSERT_FALSE(shot.empty());
    const int ppu = std::max(8, static_cast<int>(note["pixelsPerUnit"].get<float>()));
    switch (cast.sign) {
      case SkillPlayTest::Sign::Object: {
        ASSERT_TRUE(note["sprite"].is_string()) << note.dump();
        const int x = static_cast<int>(note["shownAt"]["x"].get<float>()), y = static_cast<int>(note["shownAt"]["y"].get<float>());
        // The art's exact colours (an effect over a monster or fading out keeps a few), or for
        // art drawn see-through on the ground, its colours a little mixed with the ground's.
        const std::string sprite = note["sprite"].get<std::string>();
        const int exact = CountColours(shot, x - 2 * ppu, y - 2 * ppu, x + 2 * ppu, y + 2 * ppu, ArtColours(sprite));
        const int near = NearColours(shot, x - 2 * ppu, y - 2 * ppu, x + 2 * ppu, y + 2 * ppu, ArtColours(sprite, 200), 24);
        EXPECT_TRUE(exact >= 3 || near >= 6) << note["shown"] << " drawn where the client has it (" << exact << " exact, "
                                             << near << " near)\n" << note.dump();
        break;
      }
      case SkillPlayTest::Sign::Buff: {
        ASSERT_TRUE(note["buffSlot"].is_object()) << note.dump();
        const auto& r = note["buffSlot"];
        EXPECT_GE(CountColours(shot, static_cast<int>(r["x"].get<float>()), static_cast<int>(r["y"].get<float>()),
                               static_cast<int>(r["x"].get<float>() + r["w"].get<float>()),
                               static_cast<int>(r["y"].get<float>() + r["h"].get<float>()), IconColours(note["buffImage"].get<std::string>())),
                  20)
            << "the buff's picture in the buff bar\n" << note.dump();
        break;
      }
      case SkillPlayTest::Sign::TargetHurt:
        ASSERT_TRUE(note["targetHealth"].is_object()) << note.dump();
        EXPECT_LT(BarFill(shot, note["targetHealth"], {196, 48, 48, 255}), 0.98) << "the target's bar fell";
        break;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tessera::test
