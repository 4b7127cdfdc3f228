/*
 * Finds an interface object's place on screen by adding up the offsets of its parents; parents
 * without a RectTransform are skipped.
 */
#include "engine/RectTransform.hpp"

#include "engine/GameObject.hpp"

namespace tessera {
namespace {

const RectTransform* parentRect(const RectTransform& r) {
  for (const Transform* t = r.transform().parent(); t != nullptr; t = t->parent()) {
    if (const auto* p = t->gameObject().GetComponent<RectTransform>()) return p;
  }
  return nullptr;
}

}  // namespace

Rect RectTransform::screenRect() const {
  Vector2 corner = anchoredPosition;
  for (const RectTransform* p = parentRect(*this); p != nullptr; p = parentRect(*p)) corner += p->anchoredPosition;
  return {corner.x, corner.y, size.x, size.y};
}

// Shifts by the difference on screen, which works under nested parents because their offsets
// cancel out.
void RectTransform::SetScreenPosition(Vector2 corner) {
  anchoredPosition += corner - screenRect().min();
}

}  // namespace tessera
