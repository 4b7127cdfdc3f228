#pragma once

#include <cstdint>
#include <vector>

#include "engine/Ref.hpp"
#include "netcode/NetworkBehaviour.hpp"

namespace tessera {

class Entity;
class WorldTile;

// A healing area a skill leaves on the ground. On the server it pulses every `tick` seconds,
// healing by `heal` each of its owner's allies standing within `size` cells (the owner too),
// and goes away once its end time has passed.
class ObjectAreaHeal : public NetworkBehaviour {
 public:
  float tick = 1.0f;
  double timer = 10.0;  // lifetime in seconds; the end time (network time) once started
  std::int32_t size = 1;
  std::int32_t heal = 0;
  Ref<Entity> entityOwner;
  WorldTile* currentWorldTile = nullptr;
  std::vector<Ref<Entity>> targetList;  // who the last pulse healed

  // Whether the area counts `other` among its owner's allies: alive, of the owner's side (a
  // player's allies are players, a monster's monsters) and not one the owner may attack.
  static bool IsAlly(const Entity& owner, const Entity& other);
  // Server: one pulse now; returns how many it healed.
  std::size_t Pulse();

 protected:
  void OnStartServer() override;
  void Update() override;

 private:
  void CollectTargets();

  double nextPulse_ = 0.0;
  bool started_ = false;
};

}  // namespace tessera
