/*
 * Computes a cell position for each arranged child from its running index, with y counted down
 * from the group's own height. The column count is settled once per pass.
 */
#include "engine/GridLayoutGroup.hpp"

#include <cmath>

#include "engine/RectTransform.hpp"

namespace tessera {

std::int32_t GridLayoutGroup::columnCount() const {
  if (columns > 0) return columns;
  // Width 200 with cells of 64 and spacing 4 gives (200 + 4) / 68 = 3 columns.
  float step = cellSize.x + spacing.x;
  if (!(step > 0.0f)) return 1;
  // One more cell fits in the last step because no spacing follows it.
  double fit = std::floor((static_cast<double>(ownWidth()) + spacing.x) / step);
  return fit >= 1.0 ? static_cast<std::int32_t>(std::min(fit, 1.0e6)) : 1;
}

void GridLayoutGroup::Arrange() {
  const std::int32_t cols = columnCount();
  const float top = ownHeight();
  std::int32_t k = 0;
  for (RectTransform* r : arrangedChildren()) {
    std::int32_t col = k % cols, row = k / cols;
    r->size = cellSize;
    r->anchoredPosition = {static_cast<float>(col) * (cellSize.x + spacing.x),
                           top - static_cast<float>(row + 1) * cellSize.y - static_cast<float>(row) * spacing.y};
    ++k;
  }
}

}  // namespace tessera
