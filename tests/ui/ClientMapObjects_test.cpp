/*
 * Checks that the client turns the objects of a map file into scene objects on the right cells.
 * One test loads the map that ships with the project and counts what was placed by type; the other
 * feeds a small map with unusable entries and expects the good one to survive. Both go through
 * LoadText, which returns how many objects it placed.
 */
#include "ui/ClientMapObjects.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/Game.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"
#include "world/DoorKey.hpp"
#include "world/DoorTimer.hpp"
#include "world/OpenPVPZone.hpp"
#include "world/PvpGuildZone.hpp"
#include "world/SafeZone.hpp"
#include "world/Teleporter.hpp"

using namespace tessera;

namespace {

// The path starts at a macro set by the build, so the working directory does not matter. A map
// that cannot be opened comes back as an empty string.
std::string BundledMap() {
  std::ifstream in(std::string(TESSERA_SOURCE_DIR) + "/content/maps/world.tmj");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(ClientMapObjects, TheBundledWorldsDoorsTeleportersAndZoneMarkersAreDrawnOnTheirCells) {
  Game game(GameOptions{.name = "client"});
  Game::Scope scope(game);
  std::size_t placed = ClientMapObjects::LoadText(game.scene(), BundledMap(), game.log());
  EXPECT_GE(placed, 8u);
  auto doors = game.scene().FindObjectsOfType<DoorKey>();
  ASSERT_EQ(doors.size(), 1u);
  EXPECT_EQ(doors[0]->cells.size(), 2u) << "the doorway is two cells wide";
  EXPECT_EQ(game.scene().FindObjectsOfType<DoorTimer>().size(), 1u);
  EXPECT_EQ(game.scene().FindObjectsOfType<Teleporter>().size(), 2u);
  EXPECT_EQ(game.scene().FindObjectsOfType<SafeZone>().size(), 1u);
  EXPECT_EQ(game.scene().FindObjectsOfType<OpenPVPZone>().size(), 1u);
  EXPECT_EQ(game.scene().FindObjectsOfType<PvpGuildZone>().size(), 1u);
  int doorSprites = 0;
  for (SpriteRenderer* r : game.scene().FindObjectsOfType<SpriteRenderer>()) {
    if (r->sprite != "Objects/Door") continue;
    ++doorSprites;
    // The sprites are found in no promised order, so each may stand on either cell of the doorway.
    Cell at = Cell::Of(r->transform().position().xy());
    EXPECT_TRUE(at == doors[0]->cells[0] || at == doors[0]->cells[1]);
  }
  EXPECT_EQ(doorSprites, 2);
}

TEST(ClientMapObjects, ABrokenObjectIsSkippedAndTheRestDrawn) {
  Game game(GameOptions{.name = "client"});
  Game::Scope scope(game);
  // Only the third object can be placed: the first has text for a number, the second lies far
  // beyond any cell, and the last is of an unknown type. The third also shows that "class" is read
  // like "type".
  const std::string map = R"({"height": 4, "tilewidth": 32, "tileheight": 32, "layers": [
    {"type": "objectgroup", "objects": [
      {"type": "Teleporter", "x": "not a number", "y": 0},
      {"type": "Teleporter", "x": 1e300, "y": 0, "width": 32, "height": 32},
      {"class": "Teleporter", "x": 32, "y": 32, "width": 32, "height": 32},
      {"type": "Something else", "x": 0, "y": 0}
    ]}]})";
  EXPECT_EQ(ClientMapObjects::LoadText(game.scene(), map, game.log()), 1u);
  auto tps = game.scene().FindObjectsOfType<Teleporter>();
  ASSERT_EQ(tps.size(), 1u);
  // Map rows count down from the top and cell rows up from the bottom. Pixel 32 is column 1 and
  // row 1 from the top, and in a map 4 high that is 4 - 1 - 1 = 2.
  EXPECT_EQ(tps[0]->cells, (std::vector<Cell>{{1, 2}}));
  EXPECT_EQ(ClientMapObjects::LoadText(game.scene(), "{ not json", game.log()), 0u);
}
