/*
 * Turns the setups read from the map into live scene objects when SpawnAll() is called. Each
 * helper creates an object, adds the server component for its kind and copies the setup's fields
 * into it. Doors, teleporters and rift altars are also registered on the grid, the last step once
 * their cells are filled in. Bosses, random chests and random monsters get manager objects that
 * hold the setup and the data to spawn from.
 */
#include "server/WorldObjectSpawner.hpp"

#include "data/ScriptableItem.hpp"
#include "data/ScriptableSkill.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/BoxCollider2D.hpp"
#include "server/ItemSpawner.hpp"
#include "server/ServerBossManager.hpp"
#include "server/ServerRandomChestManager.hpp"
#include "server/ServerRandomMonsterManager.hpp"
#include "server/ServerRiftAltar.hpp"
#include "server/ServerRiftManager.hpp"
#include "server/ServerDoorKey.hpp"
#include "server/ServerDoorTimer.hpp"
#include "server/ServerTeleporter.hpp"
#include "server/ServerWorld.hpp"
#include "server/WorldMap.hpp"
#include "world/GridManager.hpp"
#include "world/NbPlayerInZone.hpp"
#include "world/WorldObjectTemplates.hpp"
#include "world/WorldTemplates.hpp"

namespace tessera {

namespace {

// An empty name means no item is asked for and gives null without a lookup.
const ScriptableItem* itemOrNull(const std::string& name) {
  return name.empty() ? nullptr : ScriptableItem::Find(std::string_view(name));
}

GameObject& objectAt(Game& game, const std::string& name, Cell cell) {
  GameObject& o = game.scene().CreateObject(name);
  Vector2 c = cell.center();
  o.transform().setPosition(Vector3(c.x, c.y, 0.0f));
  return o;
}

// Creates one of two door components. The object stands on the first cell, so d.cells must not be
// empty, while the component receives the whole list.
void spawnDoor(Game& game, GridManager& grid, const DoorSetup& d) {
  GameObject& o = objectAt(game, d.name, d.cells.front());
  // An exit door takes only the key, level and key consumption; inCombatOk and onlyVIP are not
  // passed on.
  if (d.exit) {
    auto& door = o.AddComponent<ServerDoorTimer>();
    door.cells = d.cells;
    door.item = itemOrNull(d.key);
    door.position = d.destination.center();
    door.lvlMin = d.levelMin;
    door.consumeKey = d.consumeKey;
    door.RegisterOn(grid);
    return;
  }
  auto& door = o.AddComponent<ServerDoorKey>();
  door.cells = d.cells;
  door.item = itemOrNull(d.key);
  door.transformTP = d.destination.center();
  door.lvlMin = d.levelMin;
  door.consumeKey = d.consumeKey;
  door.inCombatOk = d.inCombatOk;
  door.onlyVIP = d.onlyVIP;
  door.RegisterOn(grid);
}

void spawnTeleporter(Game& game, GridManager& grid, const TeleporterSetup& t) {
  GameObject& o = objectAt(game, t.name, t.cells.front());
  auto& tp = o.AddComponent<ServerTeleporter>();
  tp.cells = t.cells;
  tp.teleportPoint = t.destination.center();
  // As with items, an empty buff name becomes null: no buff is needed.
  tp.buffNeeded = t.buff.empty() ? nullptr : ScriptableSkill::Find(std::string_view(t.buff));
  tp.levelMin = t.levelMin;
  tp.needkey = itemOrNull(t.key);
  tp.honorChecked = t.honorChecked;
  tp.minimumHonor = t.minimumHonor;
  tp.errorString = t.errorString;
  tp.RegisterOn(grid);
}

void spawnItem(Game& game, const ItemSpawnSetup& s) {
  GameObject& o = objectAt(game, s.name, s.cell);
  auto& spawner = o.AddComponent<ItemSpawner>();
  spawner.item = s.item;
  spawner.amount = s.amount;
  spawner.cell = s.cell;
  spawner.respawn = s.respawn;
}

// The arena cell nearest its middle: where the golem and the boss step out.
Cell middleOf(const RiftSetup& r) {
  Vector2 mid = (r.areaMin + r.areaMax) * 0.5f;
  Cell best = r.arena.front();
  float bestD = 1e30f;
  for (Cell c : r.arena) {
    float d = Vector2::Distance(c.center(), mid);
    if (d < bestD) bestD = d, best = c;
  }
  return best;
}

// Builds two objects: the rift with its area, player count and manager, and then the altar, which
// needs that manager to point to.
void spawnRift(Game& game, GridManager& grid, const RiftSetup& r) {
  // The object sits at the middle of the area and the box takes the full extent: an area from (10,
  // 4) to (16, 8) gives position (13, 6) and size (6, 4).
  Vector2 mid = (r.areaMin + r.areaMax) * 0.5f;
  GameObject& o = game.scene().CreateObject(r.name);
  o.transform().setPosition(Vector3(mid.x, mid.y, 0.0f));
  auto& area = o.AddComponent<BoxCollider2D>();
  area.isTrigger = true;
  area.size = r.areaMax - r.areaMin;
  auto& count = o.AddComponent<NbPlayerInZone>();
  count.colliderPvp = Ref<Collider2D>(static_cast<Collider2D&>(area));
  auto& manager = o.AddComponent<ServerRiftManager>();
  manager.setup = r;
  manager.arena = count;
  manager.prefabRift = WorldObjectTemplates::kRift;
  for (Cell c : r.arena) {
    // Monsters get every arena cell except the altar's, so none appears on the cell that starts
    // the rift.
    if (c != r.altar) manager.positionSpawns.push_back(c.center());
  }
  manager.golemPrefab = r.golem;
  manager.bossPrefab = r.boss;
  // Golem and boss share one position, the arena cell found by middleOf().
  manager.positionGolem = manager.positionBoss = middleOf(r).center();
  GameObject& altarObject = objectAt(game, r.name + " altar", r.altar);
  auto& altar = altarObject.AddComponent<ServerRiftAltar>();
  altar.cells = {r.altar};
  altar.manager = manager;
  altar.RegisterOn(grid);
}

// One manager holds all the bosses of the map, and a map without bosses gets no manager object.
void spawnBosses(Game& game, const std::vector<BossSetup>& bosses) {
  if (bosses.empty()) return;
  auto& manager = game.scene().CreateObject("Bosses").AddComponent<ServerBossManager>();
  manager.setups = bosses;
}

std::vector<Vector2> centres(const std::vector<Cell>& cells) {
  std::vector<Vector2> out;
  out.reserve(cells.size());
  for (Cell c : cells) out.push_back(c.center());
  return out;
}

// Creates one manager per area, under a default name if the map object has none.
void spawnRandomChests(Game& game, const RandomChestSetup& r) {
  auto& manager = game.scene().CreateObject(r.name.empty() ? "Random chests" : r.name).AddComponent<ServerRandomChestManager>();
  manager.setup = r;
  manager.pointsSpawn = centres(r.cells);
  manager.timer = static_cast<float>(r.timer);
  const ObjectTemplate* chest = game.scene().templates().FindByName(WorldTemplates::kChest);
  manager.chestPrefab = chest;
  // Sized to match rareChests, so an index into one list is also valid for the other.
  manager.chestPrefabRand.assign(r.rareChests.size(), chest);  // chests differ by name and loot only
}

void spawnRandomMonsters(Game& game, const RandomMonsterSetup& r) {
  auto& manager = game.scene().CreateObject(r.name.empty() ? "Random monsters" : r.name).AddComponent<ServerRandomMonsterManager>();
  manager.setup = r;
  manager.nbSpawn = r.nbSpawn;
  manager.pointsSpawn = centres(r.cells);
  manager.timer = static_cast<float>(r.timer);
  // If the scene has no monster template, the manager's list is left as it was rather than given a
  // null entry.
  if (const ObjectTemplate* monster = game.scene().templates().FindByName(WorldTemplates::kMonster)) manager.monsterPrefb = {monster};
}

}  // namespace

// Spawns each kind in turn and returns how many setups of each were handled. Without a grid
// nothing is spawned and the counts come back untouched, because doors, teleporters and altars
// need the grid to register on.
WorldObjectSpawner::Counts WorldObjectSpawner::SpawnAll(Game& game, ServerWorld& world) {
  Counts counts;
  GridManager* grid = world.grid();
  if (grid == nullptr) return counts;
  const WorldObjectSetups& objects = world.map().objects();
  for (const DoorSetup& d : objects.doors) {
    spawnDoor(game, *grid, d);
    ++counts.doors;
  }
  for (const TeleporterSetup& t : objects.teleporters) {
    spawnTeleporter(game, *grid, t);
    ++counts.teleporters;
  }
  for (const ItemSpawnSetup& s : objects.itemSpawns) {
    spawnItem(game, s);
    ++counts.itemSpawns;
  }
  for (const RiftSetup& r : objects.rifts) {
    spawnRift(game, *grid, r);
    ++counts.rifts;
  }
  spawnBosses(game, objects.bosses);
  // Counted from the list, since spawnBosses() makes a single manager however many bosses there
  // are.
  counts.bosses = objects.bosses.size();
  for (const RandomChestSetup& r : objects.randomChests) {
    spawnRandomChests(game, r);
    ++counts.randomChests;
  }
  for (const RandomMonsterSetup& r : objects.randomMonsters) {
    spawnRandomMonsters(game, r);
    ++counts.randomMonsters;
  }
  return counts;
}

}  // namespace tessera
