/*
 * Derives a draw order from an object's y each frame and writes it to the sorting group or,
 * failing that, the renderer.
 */
#include "world/SortByDepth.hpp"

#include "engine/Mathf.hpp"
#include "engine/SortingGroup.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/Transform.hpp"

namespace tessera {

std::int32_t SortByDepth::SortingOrderFor(float y, float offset, float precision) {
  // At precision 100 and offset 0, y 1.5 gives -150 and y -2 gives 200, so the lower object draws
  // in front.
  std::int32_t rounded = Mathf::RoundToInt((y + offset) * precision);
  // Saturated rounding may give the minimum, whose negation does not fit.
  return rounded == INT32_MIN ? INT32_MAX : -rounded;
}

void SortByDepth::Update() {
  const std::int32_t order = SortingOrderFor(transform().position().y, offset, precision);
  if (SortingGroup* g = sortingGroup.get()) {
    g->sortingOrder = order;
  } else if (SpriteRenderer* r = renderer.get()) {
    r->sortingOrder = order;
  }
}

}  // namespace tessera
