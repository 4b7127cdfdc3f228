#include "server/ServerTemplates.hpp"

#include "engine/AudioSource.hpp"
#include "engine/Scene.hpp"
#include "server/ServerMonster.hpp"
#include "server/ServerPlayer.hpp"
#include "world/WorldTemplates.hpp"

namespace tessera {

namespace {

constexpr const char* kMonsterAsset = "6d6f6e73-7465-4000-8000-000000000001";  // the world's monster

// The networked components of the world's monster, in its order, with the server's rules; the
// sprite and the aggro trigger are a client's (the server tests aggro on its tiles).
void buildServerMonster(GameObject& o) {
  o.AddComponent<NetworkIdentity>().setAssetId(*Guid::Parse(kMonsterAsset));
  o.AddComponent<NetworkName>();
  ServerMonster& m = o.AddComponent<ServerMonster>();
  o.AddComponent<BoxCollider2D>().offset = {0.5f, 0.5f};
  m.audioSource = o.AddComponent<AudioSource>();
  MovementManager& move = o.AddComponent<MovementManager>();
  m.movementManager = move;
  move.entity = m;
}

}  // namespace

bool ServerTemplates::Register(Scene& scene) {
  TemplateRegistry& r = scene.templates();
  bool ok = true;
  if (r.FindByName(kPlayer) == nullptr) ok &= r.Register({kPlayer, kPlayerAsset, BuildPlayer<ServerPlayer>});
  if (r.FindByName(WorldTemplates::kMonster) == nullptr) {
    ok &= r.Register({WorldTemplates::kMonster, kMonsterAsset, buildServerMonster});
  }
  return WorldTemplates::Register(scene) && ok;
}

}  // namespace tessera
