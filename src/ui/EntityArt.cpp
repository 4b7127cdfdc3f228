/*
 * Picks and applies the picture of each entity while the client is active. LateUpdate hands the
 * scene's entities to Dress, which compares the position with the one remembered under the net id
 * to get a facing. Players then go to PlayerAppearance, while other entities get a sprite name
 * from SpriteFor and a tint from their health. That name is kept between frames, so the name
 * searches need not run again for an unchanged creature.
 */
#include "ui/EntityArt.hpp"

#include "ui/PlayerAppearance.hpp"

#include <array>
#include <cmath>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/Text.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "player/Player.hpp"
#include "world/Entity.hpp"
#include "world/Monster.hpp"

namespace tessera {

namespace {

constexpr std::array<std::string_view, 4> kFacingSuffix = {"_Down", "_Up", "_Left", "_Right"};
// Searched in order and case-sensitively, so the first kind found in a name wins: "Skeleton Wolf"
// gives Monsters/Skeleton.
constexpr std::array<std::string_view, 11> kMonsterKinds = {"Slime", "Bat",  "Skeleton", "Wolf",   "Golem", "Dragon",
                                                            "Bandit", "Lich", "Boar",     "Spider", "Rat"};
struct NpcLook {
  std::string_view word;
  std::string_view sprite;
};
// "Blacksmith" needs its own entry because its lower-case "smith" does not match "Smith".
constexpr std::array<NpcLook, 5> kNpcLooks{{{"Merchant", "Npcs/Merchant"},
                                            {"Banker", "Npcs/Banker"},
                                            {"Smith", "Npcs/Smith"},
                                            {"Blacksmith", "Npcs/Smith"},
                                            {"Guard", "Npcs/Guard"}}};

// Prefers the renderer the entity names itself and searches its object tree otherwise; the result
// can be null, which Dress checks.
SpriteRenderer* bodySprite(Entity& e) {
  if (e.spriteEntity) return e.spriteEntity.get();
  return e.gameObject().GetComponentInChildren<SpriteRenderer>(true);
}

std::uint32_t netIdOf(const Entity& e) { return e.netId(); }

}  // namespace

std::string EntityArt::MonsterSprite(std::string_view name) {
  for (std::string_view kind : kMonsterKinds) {
    if (name.find(kind) != std::string_view::npos) return "Monsters/" + std::string(kind);
  }
  return "Monsters/Slime";  // unknown species still read as a monster
}

std::string EntityArt::NpcSprite(std::string_view name) {
  for (const NpcLook& look : kNpcLooks) {
    if (name.find(look.word) != std::string_view::npos) return std::string(look.sprite);
  }
  return "Npcs/Guard";
}

int EntityArt::FacingOf(Vector2 step, int previous) {
  constexpr float kStill = 1e-4f;
  if (std::fabs(step.x) < kStill && std::fabs(step.y) < kStill) return previous;
  // A tie counts as sideways: (-1, 1) gives 2, while (0.2, -0.5) falls through to the vertical
  // test and gives 0.
  if (std::fabs(step.x) >= std::fabs(step.y)) return step.x < 0 ? 2 : 3;
  return step.y < 0 ? 0 : 1;
}

std::string EntityArt::SpriteFor(const Entity& entity, int facing) {
  // Keeps the suffix index inside the table; a facing outside 0 to 3 becomes down.
  const int f = facing >= 0 && facing < 4 ? facing : 0;
  if (entity.isPlayer()) {
    std::string cls = Player::ClassName(entity.currentClassIndex());
    if (cls.empty()) cls = "Warrior";
    return "Characters/" + cls + std::string(kFacingSuffix[static_cast<std::size_t>(f)]);
  }
  const std::string& name = entity.gameObject().name();
  if (entity.isMonster()) return MonsterSprite(name);
  if (entity.isNpc()) return NpcSprite(name);
  if (entity.isChest()) return entity.health() > 0 ? "Objects/Chest" : "Objects/ChestOpen";
  // An empty name means no picture is known, and Dress then leaves the renderer's sprite alone.
  return {};
}

void EntityArt::LateUpdate() {
  if (!game().clientActive()) return;
  for (Entity* e : scene().FindObjectsOfType<Entity>()) {
    Dress(*e);
  }
}

void EntityArt::Dress(Entity& entity) {
  SpriteRenderer* sprite = bodySprite(entity);
  if (sprite == nullptr) return;
  Seen& seen = seen_[netIdOf(entity)];
  const Vector2 now = entity.position2D();
  if (seen.known) seen.facing = FacingOf(now - seen.position, seen.facing);
  seen.position = now;
  seen.known = true;
  if (auto* player = dynamic_cast<Player*>(&entity)) {
    // A player is drawn from layers: its colours, outfit, marks and weapon.
    PlayerAppearance::Dress(*player, *sprite, seen.facing);
    return;
  }
  const bool alive = entity.health() > 0;
  const std::string& name = entity.gameObject().name();
  // Facing is not compared, since only player sprites depend on it. An empty sprite is looked up
  // again each frame.
  if (seen.sprite.empty() || seen.alive != alive || seen.name != name) {
    seen.sprite = SpriteFor(entity, seen.facing);
    seen.alive = alive;
    seen.name = name;
  }
  // Compared with the renderer itself, so a sprite changed elsewhere is put back.
  if (!seen.sprite.empty() && sprite->sprite != seen.sprite) sprite->sprite = seen.sprite;
  // The dead stay where they fell, greyed, until the server removes or revives them.
  sprite->color = alive ? Color::white() : Color{0.45f, 0.45f, 0.45f, 0.8f};
}

}  // namespace tessera
