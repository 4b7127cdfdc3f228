/*
 * Matches a parent's number of row objects to a wanted count, and tells whether a text field has
 * the focus.
 */
#include "engine/UIUtils.hpp"

#include <vector>

#include "engine/InputField.hpp"
#include "engine/ObjectTemplate.hpp"
#include "engine/Scene.hpp"

namespace tessera {

// A negative amount counts as zero and so empties the parent.
void UIUtils::BalancePrefabs(const ObjectTemplate& rowTemplate, std::int32_t amount, Transform& parent) {
  const std::size_t wanted = amount > 0 ? static_cast<std::size_t>(amount) : 0;
  Scene& scene = parent.gameObject().scene();
  // Rows someone else destroyed this frame are already gone as far as the list is concerned.
  for (Transform* child : std::vector<Transform*>(parent.children())) {
    // The loop walks a copy because detaching changes the parent's own child list.
    if (child->gameObject().destroyRequested()) child->SetParent(nullptr, false);
  }
  while (parent.childCount() < wanted) scene.CreateObject(rowTemplate.name, &parent, rowTemplate.build);
  while (parent.childCount() > wanted) {
    Transform* last = parent.GetChild(parent.childCount() - 1);
    // Without the detach that follows, childCount would not fall and the loop would not end.
    scene.Destroy(last->gameObject());
    last->SetParent(nullptr, false);
  }
}

bool UIUtils::AnyInputActive(const Scene& scene) {
  for (InputField* field : scene.FindObjectsOfType<InputField>()) {
    if (field->isFocused()) return true;
  }
  return false;
}

}  // namespace tessera
