/*
 * Stacks children downward: with height 100 and spacing 5, two 20-high ones land at y 80 and 55.
 */
#include "engine/VerticalLayoutGroup.hpp"

#include "engine/RectTransform.hpp"

namespace tessera {

void VerticalLayoutGroup::Arrange() {
  float top = ownHeight();
  for (RectTransform* r : arrangedChildren()) {
    r->anchoredPosition = {0.0f, top - r->size.y};
    top -= r->size.y + spacing;
  }
}

}  // namespace tessera
