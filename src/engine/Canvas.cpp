/*
 * Reads an object's sorting order from its nearest canvas, even a disabled one.
 */
#include "engine/Canvas.hpp"

#include "engine/GameObject.hpp"

namespace tessera {

std::int32_t Canvas::OrderOf(const GameObject& o) {
  const Canvas* canvas = o.GetComponentInParent<Canvas>();
  return canvas != nullptr ? canvas->sortingOrder : 0;
}

}  // namespace tessera
