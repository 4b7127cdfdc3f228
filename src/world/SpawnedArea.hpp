#pragma once

#include <cstdint>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Entity;

// A patch of ground a skill leaves behind (a fire on the floor): for a while, every tick, it
// hurts whatever its caster may attack within `radius` tiles of its cell, through the caster's
// own damage rule. Only the server runs it; clients just draw the object. The caster is the
// one who answers for the damage, so the area goes when its caster does.
class SpawnedArea : public Component {
 public:
  Ref<Entity> caster;
  std::int32_t damage = 1;   // per tick and victim, before the victim's defences
  std::uint8_t radius = 1;   // tiles around its own
  float tickSeconds = 1.0f;
  float lifetime = 5.0f;     // seconds

  // Runs one tick at once when it is due; exposed so the rule reads as one step.
  void Tick();
  int ticksDone() const { return ticks_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  double now() const;
  void End();

  double nextTick_ = 0.0;
  double end_ = 0.0;
  int ticks_ = 0;
  bool started_ = false;
};

}  // namespace tessera
