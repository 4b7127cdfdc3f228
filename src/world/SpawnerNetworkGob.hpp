#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Entity;

// Server: every `timer` seconds leaves a networked object (`gob`, a template) where its entity
// stands; with `onlyWhenMoving`, only while the entity walks (a boss's trail of dust).
class SpawnerNetworkGob : public Component {
 public:
  float timer = 0.5f;
  std::string gob;
  Ref<Entity> entity;
  bool onlyWhenMoving = true;

  int spawned() const { return spawned_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  double next_ = 0.0;
  int spawned_ = 0;
};

}  // namespace tessera
