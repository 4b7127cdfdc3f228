#include "player/PlayerTemplate.hpp"

#include "engine/Animator.hpp"
#include "engine/AudioSource.hpp"
#include "world/SoundFootStep.hpp"
#include "engine/BoxCollider2D.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"
#include "economy/EconomyCommands.hpp"
#include "netcode/Guid.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "player/Player.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "economy/MarketCalls.hpp"
#include "social/PlayerChat.hpp"
#include "world/MovementManager.hpp"
#include "world/NetworkName.hpp"
#include "world/WorldTemplates.hpp"

namespace tessera {

namespace {

void buildPlayer(GameObject& o, const PlayerTemplate::AddPlayer& addPlayer) {
  // The bank, stall and auction calls are Player calls with their bodies in the economy.
  static const bool market = MarketCalls::Register();
  (void)market;
  Scene& scene = o.scene();
  o.AddComponent<NetworkIdentity>().setAssetId(*Guid::Parse(PlayerTemplate::kAssetId));
  o.AddComponent<NetworkName>();
  Player& p = addPlayer ? addPlayer(o) : o.AddComponent<Player>();
  o.AddComponent<PlayerSyncToOwner>();
  MovementManager& move = o.AddComponent<MovementManager>();
  p.movementManager = move;
  move.entity = p;
  o.AddComponent<PlayerChat>();
  // The economy's commands are Player calls whose bodies live in economy/.
  EconomyCommands::Register();
  // Positions are cell centres: the body a tap finds is centred on the player.
  o.AddComponent<BoxCollider2D>().offset = {0.0f, 0.0f};
  p.audioSource = o.AddComponent<AudioSource>();
  p.damagePopupPrefab = scene.templates().FindByName(WorldTemplates::kDamagePopup);
  p.upPopupPrefab = scene.templates().FindByName(WorldTemplates::kUpPopup);
  // The sprite sits on a child so that hiding it never hides the player.
  GameObject& s = scene.CreateObject("Sprite", &o.transform());
  Animator& animator = s.AddComponent<Animator>();
  WorldTemplates::DeclareCreatureAnimator(animator);
  p.animator = animator;
  static_cast<Entity&>(p).animator = animator;
  p.spriteEntity = s.AddComponent<SpriteRenderer>();
  p.hitSound = "sounds/world/Hit.wav";
  p.trumpetSound = "sounds/ui/Trumpet.wav";
  p.lootSound = "sounds/ui/Loot.wav";
  p.coinsSound = "sounds/ui/Coins.wav";
  SoundFootStep::Attach(o, p);
}

}  // namespace

bool PlayerTemplate::Register(Scene& scene, AddPlayer addPlayer) {
  // Before anything arrives: a call may reach this side before the player it is for.
  EconomyCommands::Register();
  // The popups the player points at come from the world templates.
  WorldTemplates::Register(scene);
  TemplateRegistry& r = scene.templates();
  if (r.FindByName(kName) == nullptr) {
    r.Register({kName, kAssetId, [addPlayer](GameObject& o) { buildPlayer(o, addPlayer); }});
  }
  return r.FindByName(kName) != nullptr;
}

}  // namespace tessera
