#pragma once

#include <cstdint>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

class Entity;
class SortingGroup;
class SpriteRenderer;

// Puts a layered sprite (a weapon, a cape) in front of or behind its wearer by the way the
// wearer faces: its movement facing, or toward its target while it attacks. A facing that is not
// exactly down, left, right or up (a diagonal of a chained step) keeps the order it had.
class LayerChange : public Component {
 public:
  Ref<SpriteRenderer> renderer;
  Ref<SortingGroup> sortingGroup;
  std::int32_t layerDown = 0;
  std::int32_t layerLeft = 0;
  std::int32_t layerRight = 0;
  std::int32_t layerUp = 0;
  Ref<Entity> entity;

  // The facing the order follows, for the entity as it stands now; down without one.
  Vector2 Facing() const;
  // The order for a facing; false for one that keeps the current order.
  bool OrderFor(Vector2 facing, std::int32_t& order) const;

 protected:
  void Start() override;
  void LateUpdate() override;
};

}  // namespace tessera
