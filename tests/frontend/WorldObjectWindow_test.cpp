// The real `tessera` window under an X server, against a game server in this process: the player
// stands before the dungeon door, a click on the door (through the X server, as a person's) walks
// it there, and the door refuses it for want of a key. Screenshots are kept as artefacts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/Game.hpp"
#include "engine/Scene.hpp"
#include "frontend/ArtGenerator.hpp"
#include "frontend/Screenshot.hpp"
#include "data/ScriptableItem.hpp"
#include "server/GameServer.hpp"
#include "server/PassageRules.hpp"
#include "server/ServerBossManager.hpp"
#include "server/ServerMonster.hpp"
#include "server/ServerRandomChestManager.hpp"
#include "server/ServerRandomMonsterManager.hpp"
#include "server/ServerRiftManager.hpp"
#include "server/ServerPlayer.hpp"
#include "server/ServerWorld.hpp"
#include "world/Chest.hpp"
#include "world/MovementManager.hpp"
#include "server/TempDir.hpp"
#include "server/WorldMap.hpp"

namespace tessera {
namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 720, kHeight = 480;

std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p) != nullptr) out += buf;
    pclose(p);
  }
  return out;
}

class RealClientWorldObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* enabled = std::getenv("TESSERA_WINDOW_TESTS");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    if (enabled == nullptr || std::string(enabled) != "1") GTEST_SKIP() << "window tests run in the frontend_window_* CTest entries";
    if (driver == nullptr || std::string(driver) != "x11" || display == nullptr || *display == '\0') {
      GTEST_SKIP() << "clicks go through an X server";
    }
    if (Shell("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is not installed (scripts/packages.txt)";
    ServerSettings s = ServerSettings::Defaults();
    s.httpPort = 0;
    s.tcpPort = 0;
    s.enetPort = 0;
    s.databasePath = dir.file("data/server.db");
    s.sharedSecretsFile = dir.file("config/shared-secrets.json");
    server = std::make_unique<GameServer>(s);
    server->start();
  }
  void TearDown() override {
    if (pid > 0) {
      kill(pid, SIGTERM);
      for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) != pid; ++i) serve(0.05);
      if (waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
    server.reset();
  }

  void launch() {
    std::vector<std::string> args = {std::string(TESSERA_BINARY_DIR) + "/apps/tessera", "--address", "127.0.0.1",
                                     "--port", std::to_string(server->tcpPort()), "--account", "doorwatcher",
                                     "--width", std::to_string(kWidth), "--height", std::to_string(kHeight),
                                     "--preferences", dir.file("prefs.json").string(), "--screenshot", shotPath.string()};
    const std::string log = dir.file("client.txt").string();
    pid = fork();
    if (pid == 0) {
      int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, 1);
      dup2(fd, 2);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  // Ticks the server at about real time.
  void serve(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      server->tick(0.02);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  bool serveUntil(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      if (done()) return true;
      serve(0.05);
    }
    return done();
  }
  ServerPlayer* player() {
    Game::Scope scope(server->game());
    for (ServerPlayer* p : server->game().scene().FindObjectsOfType<ServerPlayer>()) return p;
    return nullptr;
  }
  // Asks the client for a screenshot and waits for the file.
  PixelImage screenshot(const fs::path& keepAs) {
    fs::remove(shotPath);
    kill(pid, SIGUSR1);
    std::uintmax_t size = 0;
    EXPECT_TRUE(serveUntil([&] {
      std::error_code ec;
      std::uintmax_t now = fs::file_size(shotPath, ec);
      bool stable = !ec && now > 0 && now == size;
      size = ec ? 0 : now;
      return stable;
    }, 20.0));
    std::error_code ec;
    fs::copy_file(shotPath, keepAs, fs::copy_options::overwrite_existing, ec);
    return Screenshot::LoadPng(shotPath);
  }
  // The centre of the skin's button face on screen, if one is shown (the notice's OK).
  static std::optional<std::pair<int, int>> ButtonCentre(const PixelImage& shot) {
    const Color32 face{70, 84, 120, 255};
    long sx = 0, sy = 0, n = 0;
    // The notice's button sits low in the middle; the HUD's buttons keep to the edges.
    for (int y = shot.height() / 2; y < shot.height() * 4 / 5; ++y) {
      for (int x = shot.width() / 3; x < shot.width() * 2 / 3; ++x) {
        Color32 c = shot.at(x, y);
        if (c.r == face.r && c.g == face.g && c.b == face.b) sx += x, sy += y, ++n;
      }
    }
    if (n < 200) return std::nullopt;
    return std::make_pair(static_cast<int>(sx / n), static_cast<int>(sy / n));
  }
  // How much of the sprite's art is on screen, drawn k times larger, centred on (cx, cy).
  static double Matched(const PixelImage& shot, const PixelImage& art, int k, int cx, int cy) {
    int total = 0, same = 0;
    for (int v = 0; v < art.height(); ++v) {
      for (int u = 0; u < art.width(); ++u) {
        Color32 want = art.at(u, v);
        if (want.a != 255) continue;
        int x = cx - art.width() * k / 2 + u * k + k / 2, y = cy - art.height() * k / 2 + v * k + k / 2;
        if (x < 0 || y < 0 || x >= shot.width() || y >= shot.height()) continue;
        ++total;
        Color32 got = shot.at(x, y);
        same += got.r == want.r && got.g == want.g && got.b == want.b ? 1 : 0;
      }
    }
    return total == 0 ? 0.0 : static_cast<double>(same) / total;
  }

  // Where a sprite of the world's art is drawn near the window's middle (the player is there,
  // or near it where the camera stops at the map's edge), at the zoom found for the door.
  std::optional<std::pair<int, int>> FindArt(const PixelImage& shot, const char* sprite, int k, int reach = 200) {
    const PixelImage art = ArtGenerator::Generate(sprite)->image;
    double best = 0.0;
    std::pair<int, int> at{0, 0};
    for (int dy = -reach * 2 / 3; dy <= reach * 2 / 3; ++dy) {
      for (int dx = -reach; dx <= reach; ++dx) {
        const int cx = shot.width() / 2 + dx, cy = shot.height() / 2 + dy;
        double m = Matched(shot, art, k, cx, cy);
        if (m > best) best = m, at = {cx, cy};
      }
    }
    if (best <= 0.6) return std::nullopt;
    return at;
  }
  // The centre of a skin button face (blue, lit or not) inside a part of the screen (fractions
  // of its size).
  static std::optional<std::pair<int, int>> ButtonIn(const PixelImage& shot, float x0, float y0, float x1, float y1) {
    long sx = 0, sy = 0, n = 0;
    for (int y = static_cast<int>(shot.height() * y0); y < static_cast<int>(shot.height() * y1); ++y) {
      for (int x = static_cast<int>(shot.width() * x0); x < static_cast<int>(shot.width() * x1); ++x) {
        Color32 c = shot.at(x, y);
        if (c.b >= 110 && c.b >= c.r + 40 && c.b >= c.g + 20) sx += x, sy += y, ++n;
      }
    }
    if (n < 200) return std::nullopt;
    return std::make_pair(static_cast<int>(sx / n), static_cast<int>(sy / n));
  }
  std::string windowId() {
    const std::string found = Shell("timeout 20 xdotool search --sync --pid " + std::to_string(pid) + " | head -n 1");
    return found.substr(0, found.find('\n'));
  }
  // A person's mouse: it arrives over the spot a few frames before it presses there (the
  // interface learns where the pointer is a frame late).
  void click(const std::string& id, int x, int y) {
    Shell("timeout 10 xdotool mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y));
    serve(0.2);
    Shell("timeout 10 xdotool mousedown 1");
    serve(0.2);  // held for a few frames
    Shell("timeout 10 xdotool mouseup 1");
  }
  void put(Cell at) {
    Game::Scope scope(server->game());
    player()->TeleportTo(at);
  }
  // Signs in, then closes the greeting notice with its OK button as a person would.
  void enterAndCloseGreeting(const std::string& id, const fs::path& shots) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      PixelImage shot = screenshot(shots);
      if (auto ok = ButtonCentre(shot)) {
        click(id, ok->first, ok->second);
        serve(1.0);
      } else if (attempt > 0) {
        return;
      } else {
        serve(1.0);
      }
    }
  }

  TempDir dir;
  std::unique_ptr<GameServer> server;
  pid_t pid = -1;
  fs::path shotPath = dir.file("shot.png");
};

TEST_F(RealClientWorldObjectTest, AClickOnTheDungeonDoorWalksThePlayerThereAndTheDoorRefusesItWithoutTheKey) {
  const fs::path artefacts = fs::path(TESSERA_BINARY_DIR) / "artefacts";
  fs::create_directories(artefacts);
  const DoorSetup* door = nullptr;
  for (const DoorSetup& d : server->world().objects().doors) {
    if (d.key == "DungeonKey") door = &d;
  }
  ASSERT_NE(door, nullptr);
  launch();
  ASSERT_TRUE(serveUntil([&] { return player() != nullptr; }, 60.0)) << "the client signed in and entered";
  ServerPlayer* p = player();
  const Cell doorCell = door->cells.front();
  const Cell outside{doorCell.x, doorCell.y - 2};  // the name above the player stays off the door
  {
    Game::Scope scope(server->game());
    p->TeleportTo(outside);
  }
  serve(2.0);
  const std::string found = Shell("timeout 20 xdotool search --sync --pid " + std::to_string(pid) + " | head -n 1");
  ASSERT_FALSE(found.empty()) << "the client's window";
  const std::string id = found.substr(0, found.find('\n'));
  auto click = [&](int x, int y) {
    Shell("timeout 10 xdotool mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1");
    serve(0.2);  // held for a few frames, as a finger would be
    Shell("timeout 10 xdotool mouseup 1");
  };
  // The first start greets with a notice over the world, perhaps a moment after entering: its
  // OK button closes it, as a person would, through the X server.
  const PixelImage doorArt = ArtGenerator::Generate("Objects/Door")->image;
  PixelImage before;
  int zoom = 0, offX = 0, offY = 0;
  double best = 0.0;
  for (int attempt = 0; attempt < 5 && best <= 0.6; ++attempt) {
    before = screenshot(artefacts / "world_object_door_before.png");
    ASSERT_FALSE(before.empty());
    if (auto ok = ButtonCentre(before)) {
      click(ok->first, ok->second);
      serve(1.5);  // the camera settles on the player
      continue;
    }
    // The door is drawn two cells above the player, at the window's zoom; the camera may sit a
    // few pixels off the player's centre while it eases after it.
    for (int k = 1; k <= 4; ++k) {
      // At the map's edge the camera stops, so the player may stand off the window's centre.
      for (int dy = -24; dy <= 24; ++dy) {
        for (int dx = -96; dx <= 96; ++dx) {
          double m = Matched(before, doorArt, k, before.width() / 2 + dx, before.height() / 2 - 32 * k + dy);
          if (m > best) best = m, zoom = k, offX = dx, offY = dy;
        }
      }
    }
    if (best <= 0.6) serve(1.0);
  }
  ASSERT_GT(best, 0.6) << "the door is drawn where the map puts it";

  // A click on the door.
  const int x = before.width() / 2 + offX, y = before.height() / 2 - 32 * zoom + offY;
  click(x, y);
  // Either of the door's cells: the door is two cells wide.
  auto onDoor = [&] {
    const Cell at = Cell::Of(p->position2D());
    return std::find(door->cells.begin(), door->cells.end(), at) != door->cells.end();
  };
  ASSERT_TRUE(serveUntil(onDoor, 8.0)) << "the click walked the player onto the door; it stands on "
                                       << Cell::Of(p->position2D()).x << "," << Cell::Of(p->position2D()).y;
  serve(1.0);
  EXPECT_TRUE(onDoor()) << "refused: no key, so the player stays on the step";
  PixelImage after = screenshot(artefacts / "world_object_door_refused.png");
  ASSERT_FALSE(after.empty());
  // The refusal's text is checked by the headless door test; here the door and the player on its
  // step are what the screen must show.

}

// One character walks through the bundled world's objects in the real window: it picks up the
// dungeon key with the pick-up button, the door takes the key and lets it in, it opens the rift
// with a click on the altar, and the village portal shows it the level it asks for and, once it
// has it, takes it to the far fields with the panel's button.
TEST_F(RealClientWorldObjectTest, APlayerFindsTheKeyPassesTheDoorOpensTheRiftAndTakesThePortal) {
  const fs::path shots = fs::path(TESSERA_BINARY_DIR) / "artefacts" / "world_objects";
  fs::create_directories(shots);
  const WorldObjectSetups& objects = server->world().objects();
  const DoorSetup* door = nullptr;
  for (const DoorSetup& d : objects.doors) {
    if (d.key == "DungeonKey") door = &d;
  }
  const TeleporterSetup* portal = nullptr;
  for (const TeleporterSetup& t : objects.teleporters) {
    if (t.levelMin > 0) portal = &t;
  }
  ASSERT_TRUE(door != nullptr && portal != nullptr && objects.itemSpawns.size() == 1 && objects.rifts.size() == 1);
  const ItemSpawnSetup& keySpawn = objects.itemSpawns.front();
  const RiftSetup& rift = objects.rifts.front();
  const ScriptableItem* key = ScriptableItem::Find(std::string_view(keySpawn.item));
  ASSERT_NE(key, nullptr);
  launch();
  ASSERT_TRUE(serveUntil([&] { return player() != nullptr; }, 60.0)) << "the client signed in and entered";
  ServerPlayer* p = player();
  const std::string id = windowId();
  ASSERT_FALSE(id.empty()) << "the client's window";
  enterAndCloseGreeting(id, shots / "0_greeting.png");
  auto cell = [&] { return Cell::Of(p->position2D()); };

  // The key lies in a forest clearing: beside it, the pick-up button shows over the skills.
  put({keySpawn.cell.x, keySpawn.cell.y - 1});
  serve(2.5);
  screenshot(shots / "1_key_in_the_forest.png");
  // The HUD's pick-up button sits over the skills, in the lower right corner (its layout at this
  // window's size: 56 points from the right edge, 136 from the bottom).
  click(id, kWidth - 56, kHeight - 136);
  ASSERT_TRUE(serveUntil([&] { return PassageRules::CountOf(*p, *key) == 1; }, 10.0)) << "the key is in the bag";

  // The door, clicked, takes the key and lets the player in.
  const Cell doorCell = door->cells.front();
  put({doorCell.x, doorCell.y - 2});
  serve(2.5);
  PixelImage before = screenshot(shots / "2_before_the_door.png");
  auto doorAt = FindArt(before, "Objects/Door", 1);
  ASSERT_TRUE(doorAt.has_value()) << "the door is drawn near the player";
  click(id, doorAt->first, doorAt->second);
  ASSERT_TRUE(serveUntil([&] { return cell() == door->destination; }, 10.0))
      << "through the door; the player stands on " << cell().x << "," << cell().y << " after a click at "
      << doorAt->first << "," << doorAt->second;
  EXPECT_EQ(PassageRules::CountOf(*p, *key), 0) << "the door used the key up";
  serve(2.0);
  screenshot(shots / "3_in_the_dungeon.png");

  // The altar, clicked, opens the rift: its monsters come out and its bar shows how many.
  put({rift.altar.x + 1, rift.altar.y});
  serve(2.5);
  PixelImage altarShot = screenshot(shots / "4_beside_the_altar.png");
  auto altarAt = FindArt(altarShot, "Objects/RiftAltar", 1);
  ASSERT_TRUE(altarAt.has_value()) << "the altar is drawn near the player";
  click(id, altarAt->first, altarAt->second);
  ServerRiftManager* manager = nullptr;
  for (ServerRiftManager* m : server->game().scene().FindObjectsOfType<ServerRiftManager>()) manager = m;
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(serveUntil([&] { return manager->phase() == ServerRiftManager::Phase::Monsters; }, 10.0)) << "the rift opened";
  serve(3.0);
  screenshot(shots / "5_the_rift_opens.png");

  // The village portal asks for level 3: beside it, the panel says so and its button is blocked.
  const Cell portalCell = portal->cells.front();
  put({portalCell.x + 1, portalCell.y});
  serve(2.5);
  PixelImage locked = screenshot(shots / "6_portal_locked.png");
  EXPECT_FALSE(ButtonIn(locked, 0.36f, 0.2f, 0.64f, 0.45f).has_value()) << "the blocked button shows no face";
  {
    Game::Scope scope(server->game());
    p->setLevel(portal->levelMin);
  }
  // Coming back, the panel looks at the level again.
  put({portalCell.x + 4, portalCell.y});
  serve(1.5);
  put({portalCell.x + 1, portalCell.y});
  serve(2.5);
  PixelImage open = screenshot(shots / "7_portal_open.png");
  auto enter = ButtonIn(open, 0.36f, 0.2f, 0.64f, 0.45f);
  ASSERT_TRUE(enter.has_value()) << "the panel's Enter button";
  click(id, enter->first, enter->second);
  ASSERT_TRUE(serveUntil([&] { return cell() == portal->destination; }, 10.0))
      << "the portal took the player; it stands on " << cell().x << "," << cell().y;
  serve(2.5);
  screenshot(shots / "8_far_fields.png");
}

// A walk through the world's living places in the real window: the Lich up in its lair at
// double size with the lair's name on the banner, the chest of the forest trail opened with a
// tap, footprints left by a walk, the banner of a respawn point, the wanderers of the far
// fields and the Boar King. Screenshots in artefacts/world_tour/.
using WorldTourWindow = RealClientWorldObjectTest;

TEST_F(WorldTourWindow, TheBossesTheRandomChestTheFootprintsAndTheRespawnBannersShow) {
  const fs::path shots = fs::path(TESSERA_BINARY_DIR) / "artefacts" / "world_tour";
  fs::create_directories(shots);
  ServerBossManager* bosses = nullptr;
  ServerRandomChestManager* chests = nullptr;
  ServerRandomMonsterManager* wanderers = nullptr;
  {
    Game::Scope scope(server->game());
    serve(0.2);  // the managers' first update
    for (auto* m : server->game().scene().FindObjectsOfType<ServerBossManager>()) bosses = m;
    for (auto* m : server->game().scene().FindObjectsOfType<ServerRandomChestManager>()) chests = m;
    for (auto* m : server->game().scene().FindObjectsOfType<ServerRandomMonsterManager>()) wanderers = m;
  }
  ASSERT_TRUE(bosses != nullptr && chests != nullptr && wanderers != nullptr);
  launch();
  ASSERT_TRUE(serveUntil([&] { return player() != nullptr; }, 60.0)) << "the client signed in and entered";
  ServerPlayer* p = player();
  const std::string id = windowId();
  ASSERT_FALSE(id.empty()) << "the client's window";
  enterAndCloseGreeting(id, shots / "0_greeting.png");
  {
    Game::Scope scope(server->game());
    p->setLevel(60);  // the bosses must not end the walk
    p->setHealth(p->healthMax());
  }
  auto besideOf = [&](const Entity& e, int dy) {
    const Cell at = Cell::Of(e.position2D());
    return server->serverWorld().randomWalkableNear({at.x, at.y + dy}, 1);
  };

  // The Lich in its lair.
  ServerMonster* lich = nullptr;
  for (std::size_t i = 0; i < bosses->setups.size(); ++i) {
    if (bosses->setups[i].monster == "Lich") lich = bosses->bossMonster(i);
  }
  ASSERT_NE(lich, nullptr);
  put(besideOf(*lich, -2));
  serve(3.0);
  screenshot(shots / "1_the_lich_in_its_lair.png");
  EXPECT_TRUE(p->inBossArea()) << "the server gave the lair's tiles their flags";

  // The chest of the forest trail, opened with a tap beside it.
  Chest* chest = chests->current();
  ASSERT_NE(chest, nullptr);
  const Cell chestCell = Cell::Of(chest->position2D());
  put({chestCell.x - 1, chestCell.y});
  serve(2.5);
  PixelImage trail = screenshot(shots / "2_a_chest_on_the_forest_trail.png");
  auto chestAt = FindArt(trail, "Objects/Chest", 1);
  ASSERT_TRUE(chestAt.has_value()) << "the random chest is drawn beside the player";
  click(id, chestAt->first, chestAt->second);
  ASSERT_TRUE(serveUntil([&] { return chest->health() == 0; }, 10.0)) << "the tap opened it";
  serve(1.5);
  screenshot(shots / "3_the_chest_opened.png");

  // A walk along the trail, toward its middle, leaves prints behind.
  const bool eastward = chestCell.x < 50;
  const Cell from = Cell::Of(p->position2D());
  click(id, kWidth / 2 + (eastward ? 1 : -1) * 8 * 16, kHeight / 2);
  ASSERT_TRUE(serveUntil([&] { return std::abs(Cell::Of(p->position2D()).x - from.x) >= 3; }, 10.0)) << "the click walked the player";
  PixelImage walked = screenshot(shots / "4_footprints_on_the_trail.png");
  EXPECT_TRUE(FindArt(walked, eastward ? "Objects/Footprint_Right" : "Objects/Footprint_Left", 1, 260).has_value())
      << "prints of the walk";

  // The village square's banner, where the dead come back.
  const Cell square = server->world().objects().respawners.front().cell;
  put({square.x, square.y - 1});
  serve(2.5);
  PixelImage banner = screenshot(shots / "5_respawn_banner_in_the_village.png");
  EXPECT_TRUE(FindArt(banner, "Objects/Respawner", 1).has_value()) << "the respawn point's banner";

  // The far fields' wanderers, and the Boar King south of the road.
  put(wanderers->setup.cells[wanderers->setup.cells.size() / 2]);
  serve(2.5);
  screenshot(shots / "6_wanderers_in_the_far_fields.png");
  EXPECT_EQ(wanderers->aliveCount(), static_cast<std::size_t>(wanderers->setup.nbSpawn));
  ServerMonster* king = nullptr;
  for (std::size_t i = 0; i < bosses->setups.size(); ++i) {
    if (bosses->setups[i].monster != "Lich") king = bosses->bossMonster(i);
  }
  ASSERT_NE(king, nullptr);
  put(besideOf(*king, -2));
  serve(2.5);
  screenshot(shots / "7_the_boar_king.png");
}

}  // namespace
}  // namespace tessera
