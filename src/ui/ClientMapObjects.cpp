#include "ui/ClientMapObjects.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"
#include "world/DoorKey.hpp"
#include "world/DoorTimer.hpp"
#include "world/Teleporter.hpp"
#include "world/OpenPVPZone.hpp"
#include "world/PvpGuildZone.hpp"
#include "world/SafeZone.hpp"

namespace tessera {

namespace {

using Json = nlohmann::json;

struct Placed {
  std::string type, name;
  double x = 0, y = 0, w = 0, h = 0;  // world units: centre and size
  std::int32_t level = 0;             // a level the object asks for; the server checks it
};

// The "level" property of a Tiled object, 0 when absent or not a small whole number.
std::int32_t levelOf(const Json& o) {
  if (!o.contains("properties") || !o["properties"].is_array()) return 0;
  for (const Json& prop : o["properties"]) {
    if (!prop.is_object() || prop.value("name", "") != "level" || !prop.contains("value")) continue;
    const Json& v = prop["value"];
    if (v.is_number_integer() && v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= 10000) {
      return static_cast<std::int32_t>(v.get<std::int64_t>());
    }
  }
  return 0;
}

std::vector<Cell> cellsOf(const Placed& p) {
  if (p.w <= 0 || p.h <= 0) return {Cell::Of({static_cast<float>(p.x), static_cast<float>(p.y)})};
  std::vector<Cell> out;
  auto x0 = static_cast<std::int64_t>(std::ceil(p.x - p.w / 2 - 0.5)), x1 = static_cast<std::int64_t>(std::ceil(p.x + p.w / 2 - 0.5));
  auto y0 = static_cast<std::int64_t>(std::ceil(p.y - p.h / 2 - 0.5)), y1 = static_cast<std::int64_t>(std::ceil(p.y + p.h / 2 - 0.5));
  if ((x1 - x0) * (y1 - y0) > 4096) return out;
  for (auto y = y0; y < y1; ++y) {
    for (auto x = x0; x < x1; ++x) out.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
  }
  return out;
}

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

bool place(Scene& scene, const Placed& p) {
  std::vector<Cell> cells = cellsOf(p);
  if (cells.empty()) return false;
  GameObject& o = scene.CreateObject(p.name.empty() ? p.type : p.name);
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
  } else if (p.type == "RiftAltar") {
    sprites(scene, o, cells, "Objects/RiftAltar");
  } else if (p.type == "SafeZone") {
    o.AddComponent<SafeZone>();
  } else if (p.type == "PvpGuildZone") {
    o.AddComponent<PvpGuildZone>();
  } else if (p.type == "OpenPVPZone") {
    o.AddComponent<OpenPVPZone>();
  } else {
    scene.Destroy(o);
    return false;
  }
  return true;
}

}  // namespace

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
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("layers") || !root["layers"].is_array()) return 0;
    const double height = root.value("height", 0.0);
    const double tw = root.value("tilewidth", 0.0), th = root.value("tileheight", 0.0);
    if (!(height > 0 && tw > 0 && th > 0)) return 0;
    for (const Json& layer : root["layers"]) {
      if (!layer.is_object() || layer.value("type", "") != "objectgroup" || !layer.contains("objects")) continue;
      for (const Json& o : layer["objects"]) {
        if (!o.is_object()) continue;
        Placed p;
        try {
          p.type = o.contains("class") ? o.value("class", "") : o.value("type", "");
          p.name = o.value("name", "");
          p.w = o.value("width", 0.0) / tw;
          p.h = o.value("height", 0.0) / th;
          p.x = o.value("x", 0.0) / tw + p.w / 2;
          p.y = height - o.value("y", 0.0) / th - p.h / 2;
          p.level = levelOf(o);
        } catch (const nlohmann::json::exception& e) {
          log.warnf("A map object is not drawn: {}", e.what());
          continue;
        }
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.w) || !std::isfinite(p.h)) continue;
        if (std::fabs(p.x) > 1e6 || std::fabs(p.y) > 1e6) continue;
        if (place(scene, p)) ++placed;
      }
    }
  } catch (const nlohmann::json::exception& e) {
    log.warnf("Map objects not drawn: {}", e.what());
  }
  return placed;
}

}  // namespace tessera
