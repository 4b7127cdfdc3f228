/*
 * Turns the typed points of a map into setup records for doors, teleporters, spawns, rifts, bosses
 * and the like, checking them against the walkable cells and the item and skill catalogues. read()
 * first indexes the points by id, then builds a record for each recognised candidate, then handles
 * respawn points and spawns, and last compares destinations across the finished records. The
 * builders fetch properties through typed accessors such as integer() and text(), which return a
 * value or default, or fail. The first fault throws MapLoadError, so no partial result gets out.
 */
#include "server/MapObjectReader.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "data/ScriptableItem.hpp"
#include "data/ScriptableSkill.hpp"
#include "server/MapLoadError.hpp"
#include "server/WorldMap.hpp"

namespace tessera {

namespace {

std::string cellText(Cell c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

const char* typeName(const TiledProperty& v) {
  if (std::holds_alternative<bool>(v)) return "a bool";
  if (std::holds_alternative<std::int64_t>(v)) return "an integer";
  if (std::holds_alternative<double>(v)) return "a float";
  return "a string";
}

}  // namespace

MapObjectReader::MapObjectReader(const WorldMap& map, std::string source) : map_(map), source_(std::move(source)) {}

// Always throws; callers rely on that and go on without an else. A message reads like: forest.tmj:
// DoorKey object 12 ('Gate'): "key" is empty. With no field given, `what` follows the object's
// name directly.
void MapObjectReader::fail(const MapPoint& p, std::string_view field, const std::string& what) const {
  std::string where = source_ + ": " + p.type + " object " + std::to_string(p.id) + " ('" + p.name + "')";
  if (!field.empty()) where += ": \"" + std::string(field) + "\"";
  throw MapLoadError(where + " " + what);
}

std::vector<Cell> MapObjectReader::CoveredCells(const MapPoint& p) {
  if (p.size.x <= 0.0f || p.size.y <= 0.0f) return {p.cell};
  std::vector<Cell> out;
  // A cell belongs when its centre lies inside: left and bottom edges in, right and top out.
  auto x0 = static_cast<std::int64_t>(std::ceil(p.position.x - p.size.x / 2 - 0.5f));
  // Cell x has its centre at x + 0.5, and position is the middle of the object. At position 3 with
  // width 2 the edges are 2 and 4, so x0 = ceil(1.5) = 2 and x1 = ceil(3.5) = 4, which gives cells
  // 2 and 3.
  auto x1 = static_cast<std::int64_t>(std::ceil(p.position.x + p.size.x / 2 - 0.5f));
  auto y0 = static_cast<std::int64_t>(std::ceil(p.position.y - p.size.y / 2 - 0.5f));
  auto y1 = static_cast<std::int64_t>(std::ceil(p.position.y + p.size.y / 2 - 0.5f));
  constexpr std::int64_t kMaxCellsPerObject = 1 << 16;
  // An oversized object gives the same empty list as one too thin to hold a cell centre, so
  // callers have to treat an empty list as a fault.
  if ((x1 - x0) * (y1 - y0) > kMaxCellsPerObject) return out;
  for (auto y = y0; y < y1; ++y) {
    for (auto x = x0; x < x1; ++x) out.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
  }
  return out;
}

// `all` supplies the targets of references, the respawn points and the spawns; `candidates`
// supplies the objects for the other setups. Types that neither loop knows are passed over.
WorldObjectSetups MapObjectReader::read(const std::vector<const MapPoint*>& all, const std::vector<MapPoint>& candidates) {
  // Must be complete before the first door(), teleporter() or rift(), which resolve ids through
  // it. It holds pointers, so the points must stay in place meanwhile. If two share an id, the
  // later one is found.
  for (const MapPoint* p : all) byId_[p->id] = p;
  WorldObjectSetups out;
  for (const MapPoint& p : candidates) {
    if (p.type == "DoorKey") out.doors.push_back(door(p, false));
    else if (p.type == "DoorTimer") out.doors.push_back(door(p, true));
    else if (p.type == "Teleporter") out.teleporters.push_back(teleporter(p));
    else if (p.type == "ItemSpawn") out.itemSpawns.push_back(itemSpawn(p));
    else if (p.type == "Rift") out.rifts.push_back(rift(p));
    else if (p.type == "BossSpawn") out.bosses.push_back(boss(p));
    else if (p.type == "RandomChestManager") out.randomChests.push_back(randomChests(p));
    else if (p.type == "RandomMonsterManager") out.randomMonsters.push_back(randomMonsters(p));
  }
  // The points the map itself places are checked here too, in map order.
  for (const MapPoint* p : all) {
    if (p->type == "RespawnPoint") out.respawners.push_back(respawner(*p));
    else if (p->type == "MonsterSpawn" || p->type == "ChestSpawn") checkSpawn(*p);
  }
  // Has to run last: a door may lead to a teleporter that comes later in the list.
  checkDestinations(out);
  return out;
}

// Every cell of the object must be walkable: a player has to step on it.
std::vector<Cell> MapObjectReader::walkableCells(const MapPoint& p) {
  // The result is never empty, so callers may use front(). One unwalkable cell rejects the whole
  // object, unlike in areaCells(), which leaves such cells out.
  std::vector<Cell> cells = CoveredCells(p);
  if (cells.empty()) fail(p, "", "covers no cell (or too many)");
  for (Cell c : cells) {
    if (!map_.isWalkable(c)) fail(p, "", "covers cell " + cellText(c) + ", which is not walkable");
  }
  return cells;
}

Cell MapObjectReader::reference(const MapPoint& p, std::string_view field) {
  auto it = p.properties.find(field);
  if (it == p.properties.end()) fail(p, field, "is missing (an object property naming a point of the map)");
  const auto* id = std::get_if<std::int64_t>(&it->second);
  // The loader stores object references and int properties alike, so an int property holding a
  // known id passes too.
  if (id == nullptr) fail(p, field, std::string("is ") + typeName(it->second) + ", not an object reference");
  auto target = byId_.find(*id);
  if (target == byId_.end()) fail(p, field, "names object " + std::to_string(*id) + ", which the map does not have");
  Cell c = target->second->cell;
  if (!map_.isWalkable(c)) fail(p, field, "names a point on cell " + cellText(c) + ", which is not walkable");
  return c;
}

// A missing optional field gives an empty string, the same as one left blank. A field that is
// present must be a string within the length limit, optional or not.
std::string MapObjectReader::text(const MapPoint& p, std::string_view field, bool required) {
  auto it = p.properties.find(field);
  if (it == p.properties.end()) {
    if (required) fail(p, field, "is missing");
    return {};
  }
  const auto* s = std::get_if<std::string>(&it->second);
  if (s == nullptr) fail(p, field, std::string("is ") + typeName(it->second) + ", not a string");
  if (s->size() > kMaxText) fail(p, field, "is longer than " + std::to_string(kMaxText) + " bytes");
  if (required && s->empty()) fail(p, field, "is empty");
  return *s;
}

std::string MapObjectReader::itemName(const MapPoint& p, std::string_view field, bool required) {
  std::string name = text(p, field, required);
  if (!name.empty() && ScriptableItem::Find(std::string_view(name)) == nullptr) {
    fail(p, field, "names no item of the catalogue: \"" + name + "\"");
  }
  return name;
}

std::string MapObjectReader::skillName(const MapPoint& p, std::string_view field) {
  std::string name = text(p, field, false);
  if (!name.empty() && ScriptableSkill::Find(std::string_view(name)) == nullptr) {
    fail(p, field, "names no skill or buff of the catalogue: \"" + name + "\"");
  }
  return name;
}

// The inclusive limits apply to the value in the map, not to the fallback, which is returned
// untested. A float property fails even when its value is whole.
std::int32_t MapObjectReader::integer(const MapPoint& p, std::string_view field, std::int32_t min, std::int32_t max,
                                      std::int32_t fallback) {
  auto it = p.properties.find(field);
  if (it == p.properties.end()) return fallback;
  const auto* v = std::get_if<std::int64_t>(&it->second);
  if (v == nullptr) fail(p, field, std::string("is ") + typeName(it->second) + ", not an integer");
  if (*v < min || *v > max) {
    fail(p, field, "is " + std::to_string(*v) + ", outside " + std::to_string(min) + ".." + std::to_string(max));
  }
  return static_cast<std::int32_t>(*v);
}

double MapObjectReader::seconds(const MapPoint& p, std::string_view field, double fallback) {
  auto it = p.properties.find(field);
  if (it == p.properties.end()) return fallback;
  double v = 0;
  if (const auto* d = std::get_if<double>(&it->second)) v = *d;
  else if (const auto* i = std::get_if<std::int64_t>(&it->second)) v = static_cast<double>(*i);
  else fail(p, field, std::string("is ") + typeName(it->second) + ", not a number of seconds");
  // Zero passes here; callers that need at least 1 second test for that themselves.
  if (!std::isfinite(v) || v < 0.0 || v > kMaxSeconds) fail(p, field, "is outside 0.." + std::to_string(static_cast<int>(kMaxSeconds)) + " seconds");
  return v;
}

bool MapObjectReader::flag(const MapPoint& p, std::string_view field) {
  auto it = p.properties.find(field);
  if (it == p.properties.end()) return false;
  const auto* b = std::get_if<bool>(&it->second);
  if (b == nullptr) fail(p, field, std::string("is ") + typeName(it->second) + ", not a bool");
  return *b;
}

DoorSetup MapObjectReader::door(const MapPoint& p, bool exit) {
  DoorSetup d;
  d.name = p.name;
  d.exit = exit;
  d.cells = walkableCells(p);
  d.destination = reference(p, "destination");
  d.key = itemName(p, "key", false);
  d.levelMin = integer(p, "level", 0, kMaxLevel, 0);
  d.consumeKey = flag(p, "consumeKey");
  if (d.consumeKey && d.key.empty()) fail(p, "consumeKey", "is set but the door names no \"key\"");
  // Read for DoorKey objects alone. On a DoorTimer these two properties are ignored, whatever they
  // hold, and the fields keep their defaults.
  if (!exit) {
    d.inCombatOk = flag(p, "inCombatOk");
    d.onlyVIP = flag(p, "onlyVIP");
  }
  return d;
}

TeleporterSetup MapObjectReader::teleporter(const MapPoint& p) {
  TeleporterSetup t;
  t.name = p.name;
  t.cells = walkableCells(p);
  t.destination = reference(p, "destination");
  t.buff = skillName(p, "buff");
  t.key = itemName(p, "key", false);
  t.levelMin = integer(p, "level", 0, kMaxLevel, 0);
  // 0 is both a valid limit and the fallback, so the number alone cannot show whether the map set
  // one. This flag records it.
  t.honorChecked = p.has("minimumHonor");
  t.minimumHonor = integer(p, "minimumHonor", -255, 255, 0);
  t.errorString = text(p, "errorString", false);
  return t;
}

ItemSpawnSetup MapObjectReader::itemSpawn(const MapPoint& p) {
  ItemSpawnSetup s;
  s.name = p.name;
  // The spawn uses one cell, the lowest y and then the lowest x, yet all the cells covered must be
  // walkable.
  s.cell = walkableCells(p).front();
  s.item = itemName(p, "item", true);
  const ScriptableItem* data = ScriptableItem::Find(std::string_view(s.item));
  // itemName() has just found this name in the catalogue, so data is used without a null test. A
  // maxStack of 0 or less limits the amount to 1.
  s.amount = integer(p, "amount", 1, data->maxStack > 0 ? data->maxStack : 1, 1);
  s.respawn = seconds(p, "respawn", 60.0);
  if (s.respawn < 1.0) fail(p, "respawn", "is below 1 second");
  return s;
}

RiftSetup MapObjectReader::rift(const MapPoint& p) {
  RiftSetup r;
  r.name = p.name;
  // Needed because CoveredCells() turns an object without size into a single cell, which would
  // otherwise pass as an arena.
  if (p.size.x <= 0.0f || p.size.y <= 0.0f) fail(p, "", "is not a rectangle: a rift's area is where it spawns");
  for (Cell c : CoveredCells(p)) {
    if (map_.isWalkable(c)) r.arena.push_back(c);
  }
  if (r.arena.empty()) fail(p, "", "has no walkable cell in its area");
  // position is the centre, so half the size goes to either side. These bounds keep the exact
  // rectangle, while arena holds just its walkable cells.
  r.areaMin = {p.position.x - p.size.x / 2, p.position.y - p.size.y / 2};
  r.areaMax = {p.position.x + p.size.x / 2, p.position.y + p.size.y / 2};
  r.altar = reference(p, "altar");
  r.monster = text(p, "monster", true);
  r.level = integer(p, "level", 1, kMaxLevel, 50);
  r.total = integer(p, "total", 0, kMaxRiftMonsters, 100);
  r.alive = integer(p, "alive", 1, kMaxRiftAlive, 5);
  r.golem = text(p, "golem", false);
  r.boss = text(p, "boss", false);
  r.cooldown = seconds(p, "cooldown", 120.0);
  r.playersMin = integer(p, "playersMin", 1, 100, 1);
  return r;
}

RespawnerSetup MapObjectReader::respawner(const MapPoint& p) {
  RespawnerSetup r;
  r.name = p.name;
  r.cell = p.cell;
  r.levelMin = integer(p, "levelMin", 0, kMaxLevel, 0);
  r.levelMax = integer(p, "levelMax", -1, kMaxLevel, -1);
  // -1 leaves the range open at the top, so the order is tested only for a real limit: 10 to 10
  // passes, 10 to 5 fails.
  if (r.levelMax >= 0 && r.levelMax < r.levelMin) {
    fail(p, "levelMax", "is " + std::to_string(r.levelMax) + ", below levelMin " + std::to_string(r.levelMin) + " (-1 = no upper bound)");
  }
  return r;
}

// The spawns' fields are read where they are used; here they are only checked.
void MapObjectReader::checkSpawn(const MapPoint& p) {
  // The results go unused; the calls matter because they throw on a bad value.
  integer(p, "level", 1, kMaxLevel, 1);
  if (p.type == "MonsterSpawn") {
    text(p, "monster", false);
    integer(p, "count", 0, kMaxAtOnce, 1);
    integer(p, "radius", 0, 32, 0);
    if (seconds(p, "respawn", 30.0) < 1.0) fail(p, "respawn", "is below 1 second");
  } else {
    text(p, "chest", false);
    if (seconds(p, "respawn", 300.0) < 1.0) fail(p, "respawn", "is below 1 second");
  }
}

// Names joined by '|' ("Boar|Wolf"), each non-empty.
std::vector<std::string> MapObjectReader::names(const MapPoint& p, std::string_view field, bool required) {
  std::string all = text(p, field, required);
  std::vector<std::string> out;
  std::string_view rest = all;
  while (!rest.empty()) {
    auto cut = rest.find('|');
    std::string_view word = rest.substr(0, cut);
    // For "Boar| Wolf" the first pass takes "Boar" and leaves " Wolf". The second finds no bar, so
    // the word is all that remains, and rest becomes empty, which ends the loop.
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
    while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
    // Tested after trimming, so "Boar| |Wolf" fails just as "Boar||Wolf" does.
    if (word.empty()) fail(p, field, "has an empty name between its '|'");
    out.emplace_back(word);
  }
  return out;
}

// The walkable cells of an area object, where something may appear.
std::vector<Cell> MapObjectReader::areaCells(const MapPoint& p) {
  if (p.size.x <= 0.0f || p.size.y <= 0.0f) fail(p, "", "is not a rectangle: its area is where things appear");
  std::vector<Cell> out;
  for (Cell c : CoveredCells(p)) {
    // Unwalkable cells inside the rectangle are skipped, so an area may overlap them; it fails
    // only when nothing is left.
    if (map_.isWalkable(c)) out.push_back(c);
  }
  if (out.empty()) fail(p, "", "has no walkable cell in its area (or covers too many)");
  return out;
}

BossSetup MapObjectReader::boss(const MapPoint& p) {
  BossSetup b;
  b.name = p.name;
  if (b.name.empty()) fail(p, "name", "is empty: the world announces a boss by its name");
  b.cell = walkableCells(p).front();
  b.monster = text(p, "monster", true);
  b.level = integer(p, "level", 1, kMaxLevel, 20);
  b.groupSize = integer(p, "groupSize", 1, 100, 1);
  b.timerCombat = integer(p, "timerCombat", 0, 3600, 30);
  b.respawnMin = integer(p, "respawnMin", 1, static_cast<std::int32_t>(kMaxSeconds), 600);
  // The default rises with respawnMin, so a map that sets just the minimum does not fail the next
  // test: 600 gives 900, and 1200 gives 1200.
  b.respawnMax = integer(p, "respawnMax", 1, static_cast<std::int32_t>(kMaxSeconds), std::max(900, b.respawnMin));
  if (b.respawnMax < b.respawnMin) {
    fail(p, "respawnMax", "is " + std::to_string(b.respawnMax) + ", below respawnMin " + std::to_string(b.respawnMin));
  }
  b.message = text(p, "message", false);
  b.add = text(p, "add", false);
  b.maxAdds = integer(p, "maxAdds", 0, 20, 0);
  if (b.maxAdds > 0 && b.add.empty()) fail(p, "maxAdds", "is set but the boss names no \"add\"");
  b.addEvery = seconds(p, "addEvery", 5.0);
  if (b.addEvery < 1.0) fail(p, "addEvery", "is below 1 second");
  // The map holds a whole percentage and the setup a fraction: 25 becomes 0.25.
  b.lootPct = static_cast<float>(integer(p, "lootPct", 0, 100, 0)) / 100.0f;
  return b;
}

RandomChestSetup MapObjectReader::randomChests(const MapPoint& p) {
  RandomChestSetup r;
  r.name = p.name;
  r.cells = areaCells(p);
  r.chest = text(p, "chest", true);
  r.rareChests = names(p, "rareChests", false);
  // rareChests has to be read first, because the default depends on it: 10 percent with names, 0
  // without. An area with neither property therefore passes the next test.
  r.rareChance = static_cast<float>(integer(p, "rareChance", 0, 100, r.rareChests.empty() ? 0 : 10)) / 100.0f;
  if (r.rareChance > 0.0f && r.rareChests.empty()) fail(p, "rareChance", "is set but the area names no \"rareChests\"");
  r.level = integer(p, "level", 1, kMaxLevel, 1);
  r.timer = seconds(p, "timer", 300.0);
  if (r.timer < 1.0) fail(p, "timer", "is below 1 second");
  return r;
}

RandomMonsterSetup MapObjectReader::randomMonsters(const MapPoint& p) {
  RandomMonsterSetup r;
  r.name = p.name;
  r.cells = areaCells(p);
  // With `required` set, names() returns at least one name or throws, so monsters is not empty.
  r.monsters = names(p, "monster", true);
  r.nbSpawn = integer(p, "nbSpawn", 1, kMaxAtOnce, 3);
  r.level = integer(p, "level", 1, kMaxLevel, 1);
  r.timer = seconds(p, "timer", 60.0);
  if (r.timer < 1.0) fail(p, "timer", "is below 1 second");
  return r;
}

// A destination on a door or a teleporter would send the arriving player straight on.
void MapObjectReader::checkDestinations(const WorldObjectSetups& out) {
  // Doors and teleporters go into one set before the first comparison, so a destination is tested
  // against both kinds, the object's own cells included.
  std::unordered_set<Cell, CellHash> eventCells;
  for (const DoorSetup& d : out.doors) eventCells.insert(d.cells.begin(), d.cells.end());
  for (const TeleporterSetup& t : out.teleporters) eventCells.insert(t.cells.begin(), t.cells.end());
  // fail() takes a MapPoint, which is not at hand here, so the message is built from the type and
  // the name.
  auto check = [&](const std::string& type, const std::string& name, Cell to) {
    if (!eventCells.contains(to)) return;
    throw MapLoadError(source_ + ": " + type + " '" + name + "': \"destination\" lies on cell " + cellText(to) +
                       ", which is itself a door or teleporter");
  };
  for (const DoorSetup& d : out.doors) check(d.exit ? "DoorTimer" : "DoorKey", d.name, d.destination);
  for (const TeleporterSetup& t : out.teleporters) check("Teleporter", t.name, t.destination);
}

}  // namespace tessera
