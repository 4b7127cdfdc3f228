#pragma once

#include <cstdint>
#include <memory>

#include "engine/Vector2.hpp"

namespace tessera {

// What the automatic pickup needs of a currency drop lying on the ground. The ground item
// component implements it; the registry keeps its drops through a DropHandle.
class WorldDrop {
 public:
  virtual ~WorldDrop() = default;
  // Network id of the only player who may take the drop; 0 = anyone.
  virtual std::uint32_t playerAttributionId() const = 0;
  virtual Vector2 dropPosition() const = 0;
};

// A drop kept past the current frame: reads as empty once the drop's component is gone.
struct DropHandle {
  WorldDrop* drop = nullptr;
  std::weak_ptr<const void> life;

  template <class T>
  static DropHandle Of(T& component) {
    return {&component, component.lifetime()};
  }
  WorldDrop* get() const { return life.expired() ? nullptr : drop; }
  bool operator==(const DropHandle& o) const { return drop == o.drop; }
};

}  // namespace tessera
