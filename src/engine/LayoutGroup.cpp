/*
 * Gives the concrete layouts their inputs: the children to place and the group's own size.
 * Inactive or dying children are skipped, so the rest close the gap.
 */
#include "engine/LayoutGroup.hpp"

#include "engine/GameObject.hpp"
#include "engine/RectTransform.hpp"

namespace tessera {

std::vector<RectTransform*> LayoutGroup::arrangedChildren() const {
  std::vector<RectTransform*> out;
  for (Transform* child : transform().children()) {
    GameObject& o = child->gameObject();
    if (!o.activeSelf() || o.destroyRequested()) continue;
    if (auto* r = o.GetComponent<RectTransform>()) out.push_back(r);
  }
  return out;
}

float LayoutGroup::ownHeight() const {
  // Without a RectTransform the size reads as 0 rather than failing.
  const auto* r = GetComponent<RectTransform>();
  return r != nullptr ? r->size.y : 0.0f;
}

float LayoutGroup::ownWidth() const {
  const auto* r = GetComponent<RectTransform>();
  return r != nullptr ? r->size.x : 0.0f;
}

}  // namespace tessera
