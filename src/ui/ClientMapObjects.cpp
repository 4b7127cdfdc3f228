/*
 * Turns the object layers of a Tiled JSON map into scene objects the client can draw or test
 * against. Load reads the file and LoadText walks its object groups, converting each entry from
 * pixels into a Placed record in tiles. From there zones become an outline with a flag, while
 * doors, teleporters and the like get sprites on the cells they cover. An entry that cannot be
 * read or placed is left out without stopping the rest, and the result is the number placed.
 */
#include "ui/ClientMapObjects.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "data/ZoneFlags.hpp"
#include "engine/Animator.hpp"
#include "engine/BoxCollider2D.hpp"
#include "engine/GameObject.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/NavigationAgent2D.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/TileMap.hpp"
#include "world/DoorKey.hpp"
#include "world/DoorTimer.hpp"
#include "world/Teleporter.hpp"
#include "world/Football.hpp"
#include "world/OpenPVPZone.hpp"
#include "world/PvpGuildZone.hpp"
#include "world/Respawner.hpp"
#include "world/SafeZone.hpp"
#include "world/ZoneType.hpp"

namespace tessera {

namespace {

using Json = nlohmann::json;

// One map object after conversion: tiles instead of pixels, the y axis pointing up and the
// position at the centre. A width or height of 0 marks a point.
struct Placed {
  std::string type, name;
  double x = 0, y = 0, w = 0, h = 0;  // world units: centre and size
  std::int32_t level = 0;             // a level the object asks for; the server checks it
  std::uint32_t zoneMask = 0;         // a zone's flags as the map names them
  std::int32_t levelMin = 0, levelMax = -1;  // a respawn point's level band
};

// Searches Tiled's list of name and value pairs; the first match that has a value wins. The
// pointer leads into the given object, so it is valid only while the parsed document lives.
const Json* property(const Json& o, std::string_view name) {
  if (!o.contains("properties") || !o["properties"].is_array()) return nullptr;
  for (const Json& prop : o["properties"]) {
    if (prop.is_object() && prop.value("name", "") == name && prop.contains("value")) return &prop["value"];
  }
  return nullptr;
}

// A zone's flags: its "flag" property (names or bits), else the marker's own; 0 when unreadable
// (the server refuses such a map, so nothing is drawn for it).
std::uint32_t zoneMaskOf(const Json& o, const std::string& type) {
  std::uint32_t own = type == "SafeZone"       ? ToMask(eZoneType::Village)
                      : type == "OpenPVPZone"  ? ToMask(eZoneType::Pvp)
                      : type == "PvpGuildZone" ? ToMask(eZoneType::Pvp | eZoneType::FriendlyPvp)
                                               : 0;
  // The property replaces the marker's own flags rather than adding to them. A plain Zone has none
  // of its own and depends on it.
  const Json* flag = property(o, "flag");
  if (flag == nullptr) return own;
  if (flag->is_number_integer()) {
    auto bits = flag->get<std::int64_t>();
    // Whole numbers from 1 to 255 are taken as they are: 3 stays 3, while 0 and 256 both give 0.
    return bits > 0 && bits <= 255 ? static_cast<std::uint32_t>(bits) : 0;
  }
  if (flag->is_string()) return ZoneMaskFromNames(flag->get<std::string>()).value_or(0);
  return 0;
}

// The "level" property of a Tiled object, 0 when absent or not a small whole number.
std::int32_t levelOf(const Json& o) {
  const Json* v = property(o, "level");
  if (v != nullptr && v->is_number_integer() && v->get<std::int64_t>() >= 0 && v->get<std::int64_t>() <= 10000) {
    return static_cast<std::int32_t>(v->get<std::int64_t>());
  }
  return 0;
}

// Unlike levelOf, this pulls a number into range instead of dropping it: 20000 becomes 10000 and
// -5 becomes -1. A missing or non-integer value gives the fallback.
std::int32_t intOf(const Json& o, std::string_view name, std::int32_t fallback) {
  const Json* v = property(o, name);
  if (v == nullptr || !v->is_number_integer()) return fallback;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v->get<std::int64_t>(), -1, 10000));
}

// The area of a zone, which the zone banner names while the player stands inside it.
bool zoneArea(GameObject& o, const Placed& p) {
  // Checked before anything is added, so on false the object is left as the caller made it.
  if (p.w <= 0 || p.h <= 0 || p.zoneMask == 0) return false;
  o.transform().setPosition(Vector3(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f));
  auto& box = o.AddComponent<BoxCollider2D>();
  box.isTrigger = true;
  box.size = {static_cast<float>(p.w), static_cast<float>(p.h)};
  box.setEnabled(false);  // an outline to test points against, not a body in the physics step
  auto& zone = o.AddComponent<ZoneType>();
  zone.flag = static_cast<eZoneType>(p.zoneMask);
  zone.colliderPvp = Ref<Collider2D>(static_cast<Collider2D&>(box));
  return true;
}

// Lists the cells whose centres lie in the rectangle, taking the centre of cell n as n + 0.5. The
// left and bottom edges count, the right and top ones do not, so rectangles that touch share no
// cell. From 1.5 to 2.5 the bounds are ceil(1.0) = 1 and ceil(2.0) = 2, which gives cell 1 alone.
std::vector<Cell> cellsOf(const Placed& p) {
  // A point still gets the one cell it falls in.
  if (p.w <= 0 || p.h <= 0) return {Cell::Of({static_cast<float>(p.x), static_cast<float>(p.y)})};
  std::vector<Cell> out;
  auto x0 = static_cast<std::int64_t>(std::ceil(p.x - p.w / 2 - 0.5)), x1 = static_cast<std::int64_t>(std::ceil(p.x + p.w / 2 - 0.5));
  auto y0 = static_cast<std::int64_t>(std::ceil(p.y - p.h / 2 - 0.5)), y1 = static_cast<std::int64_t>(std::ceil(p.y + p.h / 2 - 0.5));
  // At most 4096 cells, such as 64 by 64. A larger area gives an empty list, which place() treats
  // as not placed, as it does a sliver that covers no cell centre.
  if ((x1 - x0) * (y1 - y0) > 4096) return out;
  for (auto y = y0; y < y1; ++y) {
    for (auto x = x0; x < x1; ++x) out.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
  }
  return out;
}

// Puts one sprite object on each cell as a child of the owner, so the whole group hangs from one
// parent.
void sprites(Scene& scene, GameObject& owner, const std::vector<Cell>& cells, const char* sprite) {
  for (Cell c : cells) {
    GameObject& s = scene.CreateObject(sprite, &owner.transform());
    Vector2 at = c.center();
    s.transform().setPosition(Vector3(at.x, at.y, 0.0f));
    auto& r = s.AddComponent<SpriteRenderer>();
    r.sprite = sprite;
    r.sortingOrder = ClientMapObjects::kObjectOrder;
  }
}

// The ball rolls where the map's floor is and its obstacles are not.
std::function<bool(Vector2)> walkableOn(Scene& scene) {
  // The layers are looked up once, here, so the tile layers must already be in the scene. A layer
  // that is not found sets no limit.
  Ref<TileMap> floor, obstacles;
  for (TileMap* map : scene.FindObjectsOfType<TileMap>()) {
    if (map->layerName == "floor") floor = Ref<TileMap>(map);
    if (map->layerName == "obstacles") obstacles = Ref<TileMap>(map);
  }
  return [floor, obstacles](Vector2 p) {
    const Cell c = Cell::Of(p);
    const TileMap* f = floor.get();
    const TileMap* o = obstacles.get();
    return (f == nullptr || f->HasTile(c)) && (o == nullptr || !o->HasTile(c));
  };
}

void placeFootball(Scene& scene, GameObject& o) {
  auto& sprite = o.AddComponent<SpriteRenderer>();
  sprite.sprite = "Objects/Football";
  // One step above the other map objects, so the ball is drawn over a door or teleporter on the
  // same cell.
  sprite.sortingOrder = ClientMapObjects::kObjectOrder + 1;
  auto& animator = o.AddComponent<Animator>();
  animator.AddParameter(Football::kMoving, Animator::ParameterType::Bool);
  auto& agent = o.AddComponent<NavigationAgent2D>();
  agent.speed = 4.0f;
  agent.walkable = walkableOn(scene);
  auto& ball = o.AddComponent<Football>();
  ball.agent = Ref<NavigationAgent2D>(agent);
  ball.animator = Ref<Animator>(animator);
}

// These types go to placeZone and never reach the cell limit. A new zone type has to be added here
// as well as there.
bool isZone(const std::string& type) {
  return type == "Zone" || type == "SafeZone" || type == "OpenPVPZone" || type == "PvpGuildZone";
}

// A zone has no cells to draw, however large it is: only its outline and its markers.
bool placeZone(Scene& scene, const Placed& p) {
  GameObject& o = scene.CreateObject(p.name.empty() ? p.type : p.name);
  if (p.type == "SafeZone") o.AddComponent<SafeZone>();
  if (p.type == "PvpGuildZone") o.AddComponent<PvpGuildZone>();
  if (p.type == "OpenPVPZone") o.AddComponent<OpenPVPZone>();
  // The outline is tried for every zone type. Without one, a plain Zone is destroyed because
  // nothing else is on it; the named markers stay and still count as placed.
  if (!zoneArea(o, p) && p.type == "Zone") {
    scene.Destroy(o);
    return false;
  }
  return true;
}

bool place(Scene& scene, const Placed& p) {
  if (isZone(p.type)) return placeZone(scene, p);
  std::vector<Cell> cells = cellsOf(p);
  if (cells.empty()) return false;
  GameObject& o = scene.CreateObject(p.name.empty() ? p.type : p.name);
  // The cells run row by row from the lowest, so the object sits at its lower left cell while the
  // sprites cover the rest.
  Vector2 first = cells.front().center();
  o.transform().setPosition(Vector3(first.x, first.y, 0.0f));
  if (p.type == "DoorKey") {
    o.AddComponent<DoorKey>().cells = cells;
    sprites(scene, o, cells, "Objects/Door");
  } else if (p.type == "DoorTimer") {
    o.AddComponent<DoorTimer>().cells = cells;
    sprites(scene, o, cells, "Objects/DoorExit");
  } else if (p.type == "Teleporter") {
    auto& tp = o.AddComponent<Teleporter>();
    tp.cells = cells;
    tp.levelMin = p.level;
    sprites(scene, o, cells, "Objects/Teleporter");
  } else if (p.type == "RespawnPoint") {
    auto& point = o.AddComponent<Respawner>();
    point.levelMin = p.levelMin;
    point.levelMax = p.levelMax;
    sprites(scene, o, cells, "Objects/Respawner");
  } else if (p.type == "Football") {
    // The ball starts at its exact spot on the map instead of the centre of a cell.
    o.transform().setPosition(Vector3(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f));
    placeFootball(scene, o);
  } else if (p.type == "RiftAltar") {
    sprites(scene, o, cells, "Objects/RiftAltar");
  } else {
    // A type not handled above leaves nothing in the scene and is not counted.
    scene.Destroy(o);
    return false;
  }
  return true;
}

}  // namespace

// The size is checked before reading, so an oversized file is never pulled into memory. A missing
// file sets the error code and ends here too.
std::size_t ClientMapObjects::Load(Scene& scene, const std::filesystem::path& file, Log& log) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxFileBytes) return 0;  // the tiles' loader has said why
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return LoadText(scene, text.str(), log);
}

std::size_t ClientMapObjects::LoadText(Scene& scene, std::string_view text, Log& log) {
  std::size_t placed = 0;
  try {
    // With exceptions switched off, broken JSON comes back as a discarded value and is caught by
    // the next check.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("layers") || !root["layers"].is_array()) return 0;
    const double height = root.value("height", 0.0);
    const double tw = root.value("tilewidth", 0.0), th = root.value("tileheight", 0.0);
    // Both tile sizes are divisors below, and the height is needed to turn the y axis round.
    if (!(height > 0 && tw > 0 && th > 0)) return 0;
    for (const Json& layer : root["layers"]) {
      if (!layer.is_object() || layer.value("type", "") != "objectgroup" || !layer.contains("objects")) continue;
      for (const Json& o : layer["objects"]) {
        if (!o.is_object()) continue;
        Placed p;
        // A field of the wrong type, such as a width given as text, costs this one object; the
        // loop goes on with the next.
        try {
          p.type = o.contains("class") ? o.value("class", "") : o.value("type", "");
          p.name = o.value("name", "");
          p.w = o.value("width", 0.0) / tw;
          p.h = o.value("height", 0.0) / th;
          // Tiled stores the top left corner in pixels with y pointing down. On a map 100 tiles
          // high with 32 pixel tiles, an object at 320, 64 of size 32 by 32 gets x = 10 + 0.5 =
          // 10.5 and y = 100 - 2 - 0.5 = 97.5.
          p.x = o.value("x", 0.0) / tw + p.w / 2;
          p.y = height - o.value("y", 0.0) / th - p.h / 2;
          p.level = levelOf(o);
          p.zoneMask = zoneMaskOf(o, p.type);
          p.levelMin = intOf(o, "levelMin", 0);
          p.levelMax = intOf(o, "levelMax", -1);
        } catch (const nlohmann::json::exception& e) {
          log.warnf("A map object is not drawn: {}", e.what());
          continue;
        }
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.w) || !std::isfinite(p.h)) continue;
        // Positions more than a million tiles out are dropped before they are turned into cell
        // numbers.
        if (std::fabs(p.x) > 1e6 || std::fabs(p.y) > 1e6) continue;
        if (place(scene, p)) ++placed;
      }
    }
  } catch (const nlohmann::json::exception& e) {
    log.warnf("Map objects not drawn: {}", e.what());
  }
  // If the outer handler ended the walk early, the objects placed before it stay in the scene and
  // are counted here.
  return placed;
}

}  // namespace tessera
