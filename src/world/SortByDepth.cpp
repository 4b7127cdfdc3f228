#include "world/SortByDepth.hpp"

#include "engine/Mathf.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/Transform.hpp"

namespace tessera {

std::int32_t SortByDepth::SortingOrderFor(float y, float offset, float precision) {
  std::int32_t rounded = Mathf::RoundToInt((y + offset) * precision);
  // Saturated rounding may give the minimum, whose negation does not fit.
  return rounded == INT32_MIN ? INT32_MAX : -rounded;
}

void SortByDepth::Update() {
  if (SpriteRenderer* r = renderer.get()) r->sortingOrder = SortingOrderFor(transform().position().y, offset, precision);
}

}  // namespace tessera
