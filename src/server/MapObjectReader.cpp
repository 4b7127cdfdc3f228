#include "server/MapObjectReader.hpp"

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
  auto x1 = static_cast<std::int64_t>(std::ceil(p.position.x + p.size.x / 2 - 0.5f));
  auto y0 = static_cast<std::int64_t>(std::ceil(p.position.y - p.size.y / 2 - 0.5f));
  auto y1 = static_cast<std::int64_t>(std::ceil(p.position.y + p.size.y / 2 - 0.5f));
  constexpr std::int64_t kMaxCellsPerObject = 1 << 16;
  if ((x1 - x0) * (y1 - y0) > kMaxCellsPerObject) return out;
  for (auto y = y0; y < y1; ++y) {
    for (auto x = x0; x < x1; ++x) out.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
  }
  return out;
}

WorldObjectSetups MapObjectReader::read(const std::vector<const MapPoint*>& all, const std::vector<MapPoint>& candidates) {
  for (const MapPoint* p : all) byId_[p->id] = p;
  WorldObjectSetups out;
  for (const MapPoint& p : candidates) {
    if (p.type == "DoorKey") out.doors.push_back(door(p, false));
    else if (p.type == "DoorTimer") out.doors.push_back(door(p, true));
    else if (p.type == "Teleporter") out.teleporters.push_back(teleporter(p));
    else if (p.type == "ItemSpawn") out.itemSpawns.push_back(itemSpawn(p));
    else if (p.type == "Rift") out.rifts.push_back(rift(p));
  }
  checkDestinations(out);
  return out;
}

// Every cell of the object must be walkable: a player has to step on it.
std::vector<Cell> MapObjectReader::walkableCells(const MapPoint& p) {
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
  if (id == nullptr) fail(p, field, std::string("is ") + typeName(it->second) + ", not an object reference");
  auto target = byId_.find(*id);
  if (target == byId_.end()) fail(p, field, "names object " + std::to_string(*id) + ", which the map does not have");
  Cell c = target->second->cell;
  if (!map_.isWalkable(c)) fail(p, field, "names a point on cell " + cellText(c) + ", which is not walkable");
  return c;
}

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
  t.honorChecked = p.has("minimumHonor");
  t.minimumHonor = integer(p, "minimumHonor", -255, 255, 0);
  t.errorString = text(p, "errorString", false);
  return t;
}

ItemSpawnSetup MapObjectReader::itemSpawn(const MapPoint& p) {
  ItemSpawnSetup s;
  s.name = p.name;
  s.cell = walkableCells(p).front();
  s.item = itemName(p, "item", true);
  const ScriptableItem* data = ScriptableItem::Find(std::string_view(s.item));
  s.amount = integer(p, "amount", 1, data->maxStack > 0 ? data->maxStack : 1, 1);
  s.respawn = seconds(p, "respawn", 60.0);
  if (s.respawn < 1.0) fail(p, "respawn", "is below 1 second");
  return s;
}

RiftSetup MapObjectReader::rift(const MapPoint& p) {
  RiftSetup r;
  r.name = p.name;
  if (p.size.x <= 0.0f || p.size.y <= 0.0f) fail(p, "", "is not a rectangle: a rift's area is where it spawns");
  for (Cell c : CoveredCells(p)) {
    if (map_.isWalkable(c)) r.arena.push_back(c);
  }
  if (r.arena.empty()) fail(p, "", "has no walkable cell in its area");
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

// A destination on a door or a teleporter would send the arriving player straight on.
void MapObjectReader::checkDestinations(const WorldObjectSetups& out) {
  std::unordered_set<Cell, CellHash> eventCells;
  for (const DoorSetup& d : out.doors) eventCells.insert(d.cells.begin(), d.cells.end());
  for (const TeleporterSetup& t : out.teleporters) eventCells.insert(t.cells.begin(), t.cells.end());
  auto check = [&](const std::string& type, const std::string& name, Cell to) {
    if (!eventCells.contains(to)) return;
    throw MapLoadError(source_ + ": " + type + " '" + name + "': \"destination\" lies on cell " + cellText(to) +
                       ", which is itself a door or teleporter");
  };
  for (const DoorSetup& d : out.doors) check(d.exit ? "DoorTimer" : "DoorKey", d.name, d.destination);
  for (const TeleporterSetup& t : out.teleporters) check("Teleporter", t.name, t.destination);
}

}  // namespace tessera
