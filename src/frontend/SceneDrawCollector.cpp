#include "frontend/SceneDrawCollector.hpp"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.hpp"
#include "engine/Material.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/SortingGroup.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/Text.hpp"
#include "engine/UIScale.hpp"
#include "engine/TileMap.hpp"
#include "frontend/DrawList.hpp"

namespace tessera {

namespace {

std::int32_t layerIndex(const std::vector<std::string>& layers, const std::string& name) {
  auto base = std::find(layers.begin(), layers.end(), "Default");
  auto it = std::find(layers.begin(), layers.end(), name);
  if (it == layers.end() || base == layers.end()) return 0;
  return static_cast<std::int32_t>(it - base);
}

MaterialParams materialOf(const SpriteRenderer& r) {
  MaterialParams m;
  if (const auto& mat = r.sharedMaterial()) {
    m.hsvShift = mat->GetFloat("_HsvShift", 0.0f);
    m.hsvBright = mat->GetFloat("_HsvBright", 1.0f);
    m.hitEffectBlend = mat->GetFloat("_HitEffectBlend", 0.0f);
  }
  return m;
}

// The 2D part of the object's rotation: its x and y axes as they land on the screen plane.
// A half turn about y (how the game turns a sprite to face right) mirrors; a tilt about x
// squashes the height; a turn about z rotates.
void applyRotation(const Transform& t, SpriteDraw& d) {
  Quaternion q = t.rotation();
  Vector3 ax = q * Vector3{1.0f, 0.0f, 0.0f};
  Vector3 ay = q * Vector3{0.0f, 1.0f, 0.0f};
  float det = ax.x * ay.y - ax.y * ay.x;
  if (det < 0.0f) {
    d.flipX = !d.flipX;
    ax = -ax;
  }
  float sx = std::hypot(ax.x, ax.y), sy = std::hypot(ay.x, ay.y);
  d.scale = {d.scale.x * sx, d.scale.y * sy};
  if (sx > 1e-6f) d.rotationDegrees = std::atan2(ax.y, ax.x) * 57.29577951f;
  if (std::fabs(d.rotationDegrees) < 1e-3f) d.rotationDegrees = 0.0f;
}

bool insideInterface(const GameObject& o) { return o.GetComponentInParent<RectTransform>() != nullptr; }

}  // namespace

void SceneDrawCollector::Collect(const Scene& scene, DrawList& out) { Collect(scene, out, Options{}); }

void SceneDrawCollector::Collect(const Scene& scene, DrawList& out, const Options& options) {
  for (TileMap* map : scene.FindObjectsOfType<TileMap>()) {
    out.tileLayers.push_back({map, map->sortingOrder, map->transform().position().z, Color::white()});
  }
  for (SpriteRenderer* r : scene.FindObjectsOfType<SpriteRenderer>()) {
    if (r->sprite.empty()) continue;
    const Transform& t = r->transform();
    SpriteDraw d;
    d.sprite = r->sprite;
    d.position = t.position();
    d.sortingOrder = r->sortingOrder;
    d.sortingLayer = layerIndex(options.sortingLayers, r->sortingLayerName);
    d.flipX = r->flipX;
    d.flipY = r->flipY;
    d.color = r->color;
    d.material = materialOf(*r);
    Vector3 s = t.lossyScale();
    d.scale = {s.x, s.y};
    applyRotation(t, d);
    if (const SortingGroup* g = r->gameObject().GetComponentInParent<SortingGroup>(); g != nullptr && g->enabled()) {
      d.groupId = g->gameObject().instanceId();
      d.groupLayer = layerIndex(options.sortingLayers, g->sortingLayerName);
      d.groupOrder = g->sortingOrder;
      d.groupDepth = g->transform().position().z;
    }
    out.sprites.push_back(std::move(d));
  }
  // World labels follow the player's text scale.
  const float textScale = UIScale::of(scene.game()).textScale();
  for (Text* text : scene.FindObjectsOfType<Text>()) {
    if (text->text.empty() || insideInterface(text->gameObject())) continue;
    // A label's own scale grows it too (a damage number that pops in large and settles).
    const float own = std::fabs(text->transform().localScale().y);
    const float grow = std::isfinite(own) && own > 0.0f ? std::min(own, 4.0f) : 1.0f;
    const auto size = static_cast<std::int32_t>(std::lround(static_cast<float>(text->fontSize) * textScale * grow));
    out.texts.push_back({text->text, text->transform().position().xy(), text->color, size});
  }
}

}  // namespace tessera
