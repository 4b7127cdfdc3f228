/*
 * Walks the arranged children with a running left edge, advancing by each child's width plus
 * spacing.
 */
#include "engine/HorizontalLayoutGroup.hpp"

#include "engine/RectTransform.hpp"

namespace tessera {

void HorizontalLayoutGroup::Arrange() {
  float left = 0.0f;
  for (RectTransform* r : arrangedChildren()) {
    r->anchoredPosition = {left, 0.0f};
    left += r->size.x + spacing;
  }
}

}  // namespace tessera
