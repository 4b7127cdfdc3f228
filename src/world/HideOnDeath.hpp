#pragma once

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Entity;
class GameObject;

// Hides an overhead panel while its entity is dead or gone.
class HideOnDeath : public Component {
 public:
  Ref<GameObject> panel;
  Ref<Entity> entity;

 protected:
  void Start() override;
  void Update() override;

 private:
  void ReenableRenderers(GameObject& root);
};

}  // namespace tessera
