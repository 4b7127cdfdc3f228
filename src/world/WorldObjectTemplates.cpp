/*
 * Describes how to assemble the trap, healing area, campfire, rift and short-lived rift visuals,
 * and registers those recipes with a scene. Register pairs each name and asset id with a build
 * function; the function then adds components to the object it is given and wires their references
 * to each other. The networked ones go through identity() first, while the trap's flash has no
 * identity and is found by name alone. Drawing orders are set relative to kGroundOrder, apart from
 * the rift's body and bar.
 */
#include "world/WorldObjectTemplates.hpp"

#include "engine/Animator.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"
#include "netcode/Guid.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "world/AnimationDestroy.hpp"
#include "world/AreaTrap.hpp"
#include "world/NetworkName.hpp"
#include "world/ObjectAreaHeal.hpp"
#include "world/Rift.hpp"
#include "world/TemporaryGob.hpp"
#include "world/TemporaryNetworkGob.hpp"

namespace tessera {

namespace {

constexpr const char* kTrapAsset = "776f726c-646f-4000-8000-000000000001";
constexpr const char* kHealAreaAsset = "776f726c-646f-4000-8000-000000000002";
constexpr const char* kRiftAsset = "776f726c-646f-4000-8000-000000000003";
constexpr const char* kRiftDustAsset = "776f726c-646f-4000-8000-000000000004";
constexpr const char* kRiftBurstAsset = "776f726c-646f-4000-8000-000000000005";
constexpr const char* kCampfireAsset = "776f726c-646f-4000-8000-000000000006";

// The asset string must be a well-formed id, since the parsed result is dereferenced unchecked. It
// has to be the same constant that Register lists for this template.
void identity(GameObject& o, const char* asset) {
  o.AddComponent<NetworkIdentity>().setAssetId(*Guid::Parse(asset));
  o.AddComponent<NetworkName>();
}

SpriteRenderer& groundSprite(GameObject& o, const char* sprite) {
  auto& r = o.AddComponent<SpriteRenderer>();
  r.sprite = sprite;
  r.sortingOrder = WorldObjectTemplates::kGroundOrder;
  return r;
}

void buildTrap(GameObject& o) {
  identity(o, kTrapAsset);
  AreaTrap& trap = o.AddComponent<AreaTrap>();
  trap.sprite = groundSprite(o, "Objects/Trap");
  Animator& a = o.AddComponent<Animator>();
  a.AddParameter(AreaTrap::kTrigger, Animator::ParameterType::Trigger);
  trap.animator = a;
  // Looked up when a trap is built, so the flash has to be registered by then for the trap to find
  // it.
  trap.snapPrefab = o.scene().templates().FindByName(WorldObjectTemplates::kTrapSnap);
}

// The flash where a trap snaps shut, gone once its animation has played; each client makes its own.
void buildTrapSnap(GameObject& o) {
  auto& r = o.AddComponent<SpriteRenderer>();
  r.sprite = "Effects/Hit";
  // One above the trap's own order, -399 against -400, so the flash draws over the trap it comes
  // from.
  r.sortingOrder = WorldObjectTemplates::kGroundOrder + 1;
  o.AddComponent<AnimationDestroy>().clipSeconds = 0.4f;
}

void buildHealArea(GameObject& o) {
  identity(o, kHealAreaAsset);
  o.AddComponent<ObjectAreaHeal>();
  groundSprite(o, "Objects/HealArea");
}

// A fire of a few logs: it heals its owner and the owner's allies next to it for a minute.
void buildCampfire(GameObject& o) {
  identity(o, kCampfireAsset);
  ObjectAreaHeal& area = o.AddComponent<ObjectAreaHeal>();
  area.tick = 2.0f;
  area.timer = 60.0;
  area.size = 1;
  area.heal = 12;
  auto& r = o.AddComponent<SpriteRenderer>();
  r.sprite = "Objects/Campfire";
  r.sortingOrder = WorldObjectTemplates::kGroundOrder + 2;
}

// The rift stands in its arena with a bar above it that shrinks as its monsters come out.
void buildRift(GameObject& o) {
  identity(o, kRiftAsset);
  Rift& rift = o.AddComponent<Rift>();
  auto& body = o.AddComponent<SpriteRenderer>();
  body.sprite = "Objects/Rift";
  GameObject& frame = o.scene().CreateObject("BarFrame", &o.transform());
  frame.transform().setLocalPosition({-0.75f, 0.8f, 0.0f});
  auto& back = frame.AddComponent<SpriteRenderer>();
  back.sprite = "Ui/Bar";
  back.color = Color{0.1f, 0.05f, 0.15f, 0.85f};
  frame.transform().setLocalScale({1.5f, 1.5f, 1.0f});
  // The fill is a child of the frame, so it takes on the frame's offset and its 1.5 scale; moving
  // the frame moves both.
  GameObject& bar = o.scene().CreateObject("Bar", &frame.transform());
  auto& fill = bar.AddComponent<SpriteRenderer>();
  fill.sprite = "Ui/Bar";
  fill.color = Color::FromBytes(190, 90, 250);
  fill.sortingOrder = 1;
  // The rift is given the fill and its renderer, not the frame, so the dark back is not what it
  // gets to resize.
  rift.scale = Ref<GameObject>(bar);
  rift.imageBar = fill;
}

// A short-lived networked visual: the server removes it, its clients fade it out.
void temporary(GameObject& o, const char* asset, const char* sprite, float seconds) {
  identity(o, asset);
  o.AddComponent<TemporaryNetworkGob>().timer = seconds;
  groundSprite(o, sprite);
  // Both components take the same duration so that the fade ends as the server removes the object.
  // At 1.5 s the client's fade steps run from 0.6 to 1.5 s; at 2.0 s, from 1.1 to 2.0 s.
  o.AddComponent<TemporaryGob>().timer = seconds;
}

}  // namespace

bool WorldObjectTemplates::Register(Scene& scene) {
  TemplateRegistry& r = scene.templates();
  const ObjectTemplate all[] = {
      {kTrapSnap, "", buildTrapSnap},
      {kTrap, kTrapAsset, buildTrap},
      {kHealArea, kHealAreaAsset, buildHealArea},
      {kCampfire, kCampfireAsset, buildCampfire},
      {kRift, kRiftAsset, buildRift},
      {kRiftDust, kRiftDustAsset, [](GameObject& o) { temporary(o, kRiftDustAsset, "Objects/RiftDust", 1.5f); }},
      {kRiftBurst, kRiftBurstAsset, [](GameObject& o) { temporary(o, kRiftBurstAsset, "Objects/Rift", 2.0f); }},
  };
  bool ok = true;
  for (const ObjectTemplate& t : all) {
    // A name already present is left as it is, so a second call on the same scene adds nothing and
    // still returns true.
    if (r.FindByName(t.name) == nullptr) r.Register(t);
    ok &= r.FindByName(t.name) != nullptr;
  }
  return ok;
}

}  // namespace tessera
