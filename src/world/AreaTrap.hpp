#pragma once

#include <cstdint>
#include <string>

#include "engine/Ref.hpp"
#include "netcode/NetworkBehaviour.hpp"

namespace tessera {

class Animator;
class Entity;
class SpriteRenderer;
class WorldTile;
struct ObjectTemplate;

// A trap a skill leaves on a cell. On the server it waits for the first entity on its tile that
// its owner may attack, springs (every client plays the animation), and when the animation ends
// the owner deals the trap's damage to what sprang it. It goes away at its end time, or 5 s after
// its animation ended when that comes first; a sprung trap stays until its animation has ended.
class AreaTrap : public NetworkBehaviour {
 public:
  static constexpr double kLingerSeconds = 5.0;
  static constexpr const char* kTrigger = "trigger";

  double timer = 30.0;  // lifetime in seconds; the end time (network time) once started
  std::uint32_t networkId = 0;
  Ref<Entity> entityOwner;
  WorldTile* currentWorldTile = nullptr;  // server: the tile it lies on
  std::string spellName;
  std::int32_t damage = 0;
  float cooldown = 0.0f;
  Ref<Animator> animator;
  Ref<SpriteRenderer> sprite;
  bool triggered = false;
  Ref<Entity> target;
  // How long the sprung animation plays; the engine's clips carry no end event, so the server
  // times the end itself.
  double animationSeconds = 0.5;
  std::string spriteSprung = "Objects/TrapSprung";
  const ObjectTemplate* snapPrefab = nullptr;  // the flash each client shows when it springs

  bool animationEnded() const { return animationEnded_; }

  // Server: tells every client the trap sprang.
  void RpcTrigger();
  // Client: the sprung animation, unless this client is the server too.
  void HandleRpcTrigger();
  // The end of the trap's animation (server): the damage, then the trap lingers 5 s.
  void AnimDestroy();

  static bool RegisterRemoteCalls();

 protected:
  void Awake() override;
  void OnStartServer() override;
  void Update() override;

 private:
  void Spring(Entity& victim);
  Entity* liveOwner() const;  // none once it is leaving
  void ShowSprung();

  bool animationEnded_ = false;
  bool started_ = false;
};

}  // namespace tessera
