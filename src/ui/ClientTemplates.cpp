#include "ui/ClientTemplates.hpp"

#include "engine/Animator.hpp"
#include "engine/BoxCollider2D.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/SortingGroup.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/Text.hpp"
#include "player/IndicatorEnemy.hpp"
#include "player/IndicatorPoint.hpp"
#include "player/Player.hpp"
#include "player/PlayerTemplate.hpp"
#include "player/UIInGameHealthBar.hpp"
#include "player/UIInGameName.hpp"
#include "ui/UITypingBubble.hpp"
#include "ui/UIWritingText.hpp"
#include "ui/WorldTextFade.hpp"
#include "ui/WorldTextShrink.hpp"
#include "world/HealthIndicator.hpp"
#include "world/HideOnDeath.hpp"
#include "world/MiniPet.hpp"
#include "world/DefaultVelocity.hpp"
#include "world/Rigidbody2D.hpp"
#include "world/SortByDepth.hpp"
#include "world/SpawnOnMove.hpp"
#include "world/TemporaryGob.hpp"
#include "world/WorldObjectTemplates.hpp"
#include "world/WorldTemplates.hpp"

namespace tessera {

namespace {

constexpr float kBarHeight = 0.72f;  // world units over the entity's position
constexpr float kDepthBase = 5000.0f;  // higher than any map
constexpr float kTitleLift = 0.3f;     // a title's line over the name, in world units

GameObject& child(GameObject& parent, const char* name) { return parent.scene().CreateObject(name, &parent.transform()); }

// The label and the bar over a character, under one panel that hides while it is dead.
void Overhead(GameObject& o, bool withBar, bool withMana) {
  GameObject& holder = child(o, "Overhead");
  GameObject& panel = child(holder, "Panel");
  holder.AddComponent<HideOnDeath>().panel = Ref<GameObject>(&panel);
  GameObject& name = child(panel, "Name");
  Text& text = name.AddComponent<Text>();
  text.fontSize = 11;
  auto& label = name.AddComponent<UIInGameName>();
  label.text = Ref<Text>(&text);
  name.transform().setLocalPosition(label.positionNormal);
  GameObject& title = child(name, "Title");
  Text& titleText = title.AddComponent<Text>();
  titleText.fontSize = 9;
  title.transform().setLocalPosition({0.0f, kTitleLift, 0.0f});
  label.titleText = Ref<Text>(&titleText);
  if (!withBar) return;
  GameObject& bar = child(panel, "HealthBar");
  bar.transform().setLocalPosition({0.0f, kBarHeight, 0.0f});
  GameObject& fill = child(bar, "Fill");
  auto& health = bar.AddComponent<UIInGameHealthBar>();
  health.scale = Ref<GameObject>(&fill);
  if (!withMana) return;
  GameObject& mana = child(bar, "ManaFill");
  auto& indicator = bar.AddComponent<HealthIndicator>();
  indicator.m_FillBar = Ref<GameObject>(&fill);
  indicator.m_FillBarMana = Ref<GameObject>(&mana);
  indicator.m_Panel = Ref<GameObject>(&fill);
}

// Lower characters draw in front of higher ones. A layered character sorts as one group, so
// that its layers (body, outfit, weapon) keep their own orders inside it.
void SortSprite(GameObject& o, bool layered = false) {
  for (Transform* c : o.transform().children()) {
    if (auto* sprite = c->gameObject().GetComponent<SpriteRenderer>()) {
      auto& sort = c->gameObject().AddComponent<SortByDepth>();
      sort.renderer = Ref<SpriteRenderer>(sprite);
      if (layered) sort.sortingGroup = Ref<SortingGroup>(c->gameObject().AddComponent<SortingGroup>());
      // Orders stay positive: above the map's tile layers and the markers on the ground.
      sort.precision = 10.0f;
      sort.offset = -kDepthBase;
      return;
    }
  }
}

// Positions are cell centres: the body a tap finds is centred on the drawn creature.
void CentreBody(GameObject& o) {
  if (auto* body = o.GetComponent<BoxCollider2D>()) body->offset = {0.0f, 0.0f};
}

void DecorateCreature(GameObject& o, bool withBar) {
  CentreBody(o);
  Overhead(o, withBar, false);
  SortSprite(o);
}

void Marker(GameObject& o, const char* sprite, std::int32_t order) {
  auto& r = o.AddComponent<SpriteRenderer>();
  r.sprite = sprite;
  r.sortingOrder = order;
}

// The typing dots over a character whose player writes in the chat, over its name.
void TypingBubble(GameObject& o) {
  GameObject& bubble = child(o, "Typing");
  bubble.transform().setLocalPosition({0.0f, 1.5f, 0.0f});
  Text& dots = bubble.AddComponent<Text>();
  dots.fontSize = 18;
  bubble.AddComponent<UIWritingText>().text = Ref<Text>(&dots);
  bubble.SetActive(false);
  o.AddComponent<UITypingBubble>().bubble = Ref<GameObject>(&bubble);
}

// A damage number pops in large and settles, then fades before it goes; a line over a head
// (experience, gold) fades out over its last moments.
void PopAndFade(GameObject& o, float growFrom, float fadeDelay, float fadeSeconds) {
  Text* text = o.GetComponentInChildren<Text>(true);
  if (text == nullptr) return;
  GameObject& t = text->gameObject();
  if (growFrom > 1.0f) {
    t.transform().setLocalScale({growFrom, growFrom, 1.0f});
    t.AddComponent<WorldTextShrink>().duration = 0.25f;
  }
  auto& fade = t.AddComponent<WorldTextFade>();
  fade.delay = fadeDelay;
  fade.duration = fadeSeconds;
}

// A print that lies under whoever walks by and fades out.
void BuildFootprint(GameObject& o, const char* sprite) {
  auto& r = o.AddComponent<SpriteRenderer>();
  r.sprite = sprite;
  r.sortingOrder = WorldObjectTemplates::kGroundOrder - 1;
  o.AddComponent<TemporaryGob>().timer = ClientTemplates::kFootprintSeconds;
}

// The spawner sits at the feet: each finished step leaves a print facing the way it went.
void Footprints(GameObject& o) {
  GameObject& feet = child(o, "Footprints");
  feet.transform().setLocalPosition({0.0f, -0.25f, 0.0f});
  auto& spawner = feet.AddComponent<SpawnOnMove>();
  TemplateRegistry& r = o.scene().templates();
  spawner.down = r.FindByName(ClientTemplates::kFootprintDown);
  spawner.left = r.FindByName(ClientTemplates::kFootprintLeft);
  spawner.right = r.FindByName(ClientTemplates::kFootprintRight);
  spawner.up = r.FindByName(ClientTemplates::kFootprintUp);
}

// The dust the rift's master trails drifts upward as it fades.
void Rising(GameObject& o) {
  o.AddComponent<Rigidbody2D>();
  o.AddComponent<DefaultVelocity>().velocity = {0.0f, ClientTemplates::kDustRise};
}

void BuildMiniWolf(GameObject& o) {
  GameObject& s = child(o, "Sprite");
  auto& sprite = s.AddComponent<SpriteRenderer>();
  sprite.sprite = "Monsters/Wolf";
  s.transform().setLocalScale({0.6f, 0.6f, 1.0f});
  auto& animator = s.AddComponent<Animator>();
  animator.AddParameter("MOVING", Animator::ParameterType::Bool);
  auto& pet = o.AddComponent<MiniPet>();
  pet.firstSprite = Ref<SpriteRenderer>(&sprite);
  pet.animator = Ref<Animator>(&animator);
  GameObject& left = child(o, "AnchorLeft");
  left.transform().setLocalPosition({-0.8f, -0.2f, 0.0f});
  GameObject& right = child(o, "AnchorRight");
  right.transform().setLocalPosition({0.8f, -0.2f, 0.0f});
  pet.anchorLeft = Ref<GameObject>(&left);
  pet.anchorRight = Ref<GameObject>(&right);
  pet.speed = 3.0f;
}

}  // namespace

void ClientTemplates::Register(Scene& scene) {
  TemplateRegistry& r = scene.templates();
  if (r.FindByName(kIndicatorPoint) != nullptr) return;
  r.Register({kIndicatorPoint, "", [](GameObject& o) {
    Marker(o, "Markers/Destination", -2);
    o.AddComponent<IndicatorPoint>();
  }});
  r.Register({kIndicatorEnemy, "", [](GameObject& o) {
    Marker(o, "Markers/Target", -1);
    o.AddComponent<IndicatorEnemy>();
  }});
  r.Register({kMiniWolf, "", BuildMiniWolf});
  r.Register({kFootprintDown, "", [](GameObject& o) { BuildFootprint(o, "Objects/Footprint_Down"); }});
  r.Register({kFootprintLeft, "", [](GameObject& o) { BuildFootprint(o, "Objects/Footprint_Left"); }});
  r.Register({kFootprintRight, "", [](GameObject& o) { BuildFootprint(o, "Objects/Footprint_Right"); }});
  r.Register({kFootprintUp, "", [](GameObject& o) { BuildFootprint(o, "Objects/Footprint_Up"); }});
  r.Decorate(WorldObjectTemplates::kRiftDust, Rising);
  r.Decorate(WorldTemplates::kMonster, [](GameObject& o) { DecorateCreature(o, true); });
  r.Decorate(WorldTemplates::kNpc, [](GameObject& o) { DecorateCreature(o, false); });
  r.Decorate(WorldTemplates::kDamagePopup, [](GameObject& o) {
    PopAndFade(o, 1.5f, WorldTemplates::kDamagePopupSeconds * 0.6f, WorldTemplates::kDamagePopupSeconds * 0.4f);
  });
  r.Decorate(WorldTemplates::kUpPopup, [](GameObject& o) {
    PopAndFade(o, 1.0f, WorldTemplates::kUpPopupSeconds * 0.6f, WorldTemplates::kUpPopupSeconds * 0.4f);
  });
  r.Decorate(WorldTemplates::kChest, [](GameObject& o) {
    CentreBody(o);
    SortSprite(o);
  });
  const ObjectTemplate* point = r.FindByName(kIndicatorPoint);
  const ObjectTemplate* enemy = r.FindByName(kIndicatorEnemy);
  r.Decorate(PlayerTemplate::kName, [point, enemy](GameObject& o) {
    Overhead(o, true, true);
    TypingBubble(o);
    SortSprite(o, true);
    Footprints(o);
    if (auto* p = o.GetComponent<Player>()) {
      p->indicatorPrefab = point;
      p->indicatorEnemyPrefab = enemy;
    }
  });
}

}  // namespace tessera
