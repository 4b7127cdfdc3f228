#pragma once

#include <cstdint>

#include "engine/LayoutGroup.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

// Children in rows of equal cells, left to right and then top down. `columns` fixes the row
// length; 0 fits as many cells as the group's width holds (at least one).
class GridLayoutGroup : public LayoutGroup {
 public:
  Vector2 cellSize{64.0f, 64.0f};
  Vector2 spacing;
  std::int32_t columns = 0;

  void Arrange() override;
  std::int32_t columnCount() const;
};

}  // namespace tessera
