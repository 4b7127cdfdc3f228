#pragma once

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Animator;
class Entity;
class SortingGroup;
class SpriteRenderer;

// A local effect animated on an entity: follows it, looks where it looks, and draws behind it
// while it faces away from the viewer.
class AnimationEffect : public Component {
 public:
  static constexpr int kBehindOrder = -3;

  Ref<Entity> target;
  Ref<SpriteRenderer> animRenderer;
  Ref<Animator> animator;
  Ref<SortingGroup> sortingGroup;

 protected:
  void Start() override { Follow(); }
  void Update() override { Follow(); }

 private:
  void Follow();
};

}  // namespace tessera
