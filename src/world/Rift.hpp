#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Ref.hpp"
#include "engine/Vector2.hpp"
#include "netcode/NetworkBehaviour.hpp"

namespace tessera {

class Entity;
class GameObject;
class RiftManager;
class SpriteRenderer;

// An open rift: it lets out `totalMonster` monsters of level `level` and shows, on every client,
// a bar that shrinks as they come out. The server's rift manager spawns and counts them.
class Rift : public NetworkBehaviour {
 public:
  std::vector<std::string> monsters;  // templates, used in turn
  std::vector<Vector2> transforms;    // spawn points
  std::vector<Ref<Entity>> listMonster;     // every monster it let out
  std::vector<Ref<Entity>> onlineMonsters;  // those still alive
  Ref<GameObject> scale;                    // the progress object, scaled along x
  Ref<SpriteRenderer> imageBar;
  std::string prefabTP;  // what the server leaves where the rift closed
  std::int32_t level = 50;
  Ref<RiftManager> riftManager;
  float cachePct = -1.0f;

  std::int32_t totalMonster() const { return totalMonster_.get(); }
  void setTotalMonster(std::int32_t n) { totalMonster_.set(n); }
  std::int32_t totalMonsterSpawned() const { return totalMonsterSpawned_.get(); }
  void setTotalMonsterSpawned(std::int32_t n) { totalMonsterSpawned_.set(n); }

  // The share let out, 0..1. A rift with no monster to let out counts as all out, rather than
  // dividing by zero.
  float Progress() const;

 protected:
  void Update() override;

 private:
  SyncLevel syncLevel_{this};
  SyncVar<std::int32_t> totalMonster_{this, 100};
  SyncVar<std::int32_t> totalMonsterSpawned_{this, 0};
};

}  // namespace tessera
