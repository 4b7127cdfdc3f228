/*
 * Turns the points read from the world map into live objects at server start. Each kind of
 * creature follows the same path: a template is instantiated at a cell's centre, its component is
 * filled from the point's properties with defaults for what is absent, and only then is the object
 * handed to the network server. SpawnAll adds up what the helpers report. SetPlayerPoints is
 * separate and spawns nothing on the network: it fills the player registry's start positions and
 * creates scene objects carrying a Respawner.
 */
#include "server/WorldSpawner.hpp"

#include <algorithm>

#include "data/ItemDropChance.hpp"
#include "data/ScriptableLoots.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/PlayerRegistry.hpp"
#include "server/MapPoint.hpp"
#include "server/ServerMonster.hpp"
#include "server/ServerWorld.hpp"
#include "server/WorldMap.hpp"
#include "world/Chest.hpp"
#include "server/economy/NpcEconomySetup.hpp"
#include "world/Npc.hpp"
#include "world/Respawner.hpp"
#include "world/WorldTemplates.hpp"

namespace tessera {

namespace {

GameObject& placeObject(Game& game, const char* templ, Cell cell) {
  Vector2 c = cell.center();
  return *game.scene().Instantiate(templ, Vector3(c.x, c.y, 0.0f));
}

// Returns how many monsters were really placed, which can be fewer than the count asked for. Map
// values are clamped before they are narrowed: a count of 200 becomes 50, and a negative one
// becomes 0 and places nothing.
std::size_t spawnMonsters(Game& game, ServerWorld& world, const MapPoint& point) {
  int count = static_cast<int>(std::clamp<std::int64_t>(point.integer("count", 1), 0, WorldSpawner::kMaxPerSpawn));
  int radius = static_cast<int>(std::clamp<std::int64_t>(point.integer("radius", 0), 0, 32));
  std::int32_t level = static_cast<std::int32_t>(std::clamp<std::int64_t>(point.integer("level", 1), 1, 1000));
  float respawn = static_cast<float>(point.number("respawn", 30.0));
  std::string name = point.text("monster", point.name);
  std::size_t made = 0;
  for (int i = 0; i < count; ++i) {
    Cell cell = world.randomWalkableNear(point.cell, radius);
    // A pick that is not walkable is skipped without another try, so this monster is missing from
    // the total.
    if (!world.map().isWalkable(cell)) continue;
    GameObject& o = placeObject(game, WorldTemplates::kMonster, cell);
    // Configured before Spawn, so name, level and respawn time are set when the network server
    // receives the object.
    if (auto* m = o.GetComponent<ServerMonster>()) m->configure(name, level, respawn);
    NetworkServer::Of(game).Spawn(o);
    ++made;
  }
  return made;
}

std::size_t spawnNpc(Game& game, const MapPoint& point) {
  GameObject& o = placeObject(game, WorldTemplates::kNpc, point.cell);
  o.setName(point.text("npc", point.name));
  if (auto* npc = o.GetComponent<Npc>()) {
    npc->setLevel(1);
    NpcEconomySetup::Apply(*npc);
  }
  NetworkServer::Of(game).Spawn(o);
  return 1;
}

std::size_t spawnChest(Game& game, const MapPoint& point) {
  GameObject& o = placeObject(game, WorldTemplates::kChest, point.cell);
  o.setName(point.text("chest", point.name));
  if (auto* chest = o.GetComponent<Chest>()) {
    std::int32_t level = static_cast<std::int32_t>(std::clamp<std::int64_t>(point.integer("level", 1), 1, 1000));
    chest->setLevel(level);
    // Kept between one second and one day, whatever the map says.
    chest->respawnTime = static_cast<float>(std::clamp(point.number("respawn", 300.0), 1.0, 86400.0));
    // A level without a drop table leaves the chest the chances it already had.
    if (const auto* drops = ScriptableLoots::GetDropForLevel(level)) chest->dropChances = *drops;
  }
  NetworkServer::Of(game).Spawn(o);
  return 1;
}

}  // namespace

WorldSpawner::Counts WorldSpawner::SpawnAll(Game& game, ServerWorld& world) {
  Counts counts;
  for (const MapPoint& p : world.map().monsterSpawns()) counts.monsters += spawnMonsters(game, world, p);
  for (const MapPoint& p : world.map().npcSpawns()) counts.npcs += spawnNpc(game, p);
  for (const MapPoint& p : world.map().chestSpawns()) counts.chests += spawnChest(game, p);
  return counts;
}

void WorldSpawner::SetPlayerPoints(Game& game, ServerWorld& world) {
  PlayerRegistry& reg = PlayerRegistry::of(game);
  // Emptied first, so a repeated call does not list the start points twice.
  reg.startPositions.clear();
  for (const MapPoint& p : world.map().startPoints()) reg.startPositions.push_back(p.cell.center());
  for (const RespawnerSetup& r : world.map().objects().respawners) {
    GameObject& o = game.scene().CreateObject(r.name.empty() ? "Respawner" : r.name);
    Vector2 c = r.cell.center();
    o.transform().setPosition(Vector3(c.x, c.y, 0.0f));
    auto& point = o.AddComponent<Respawner>();
    point.levelMin = r.levelMin;
    point.levelMax = r.levelMax;
  }
}

}  // namespace tessera
