#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Vector2.hpp"
#include "data/UsableItem.hpp"

namespace tessera {

// Travel scroll; the game server decides its use.
class ScrollItem : public UsableItem {
 public:
  Vector2 positionScroll;
  bool returnBack = false;

  void Read(ContentReader& reader) override;
};

}  // namespace tessera
