/*
 * Reaches the scene and Game through the owner, and turns changes of the enabled flag into paired
 * OnEnable and OnDisable calls.
 */
#include "engine/Component.hpp"

#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"

namespace tessera {

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
Game& Component::game() const { return owner_->scene().game(); }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_->activeInHierarchy(); }

void Component::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (owner_ != nullptr) owner_->scene().NoteContentChange();
  if (enabled && owner_ != nullptr) owner_->NoteStartPending();
  // Before Awake or under an inactive object only the flag changes; GameObject::wake() calls
  // OnEnable later.
  if (!awoken_ || destroyed_ || !owner_->activeInHierarchy()) return;
  if (enabled && !enabledCalled_) {
    // Set before the call, so an OnEnable that disables its own component still gets its
    // OnDisable.
    enabledCalled_ = true;
    OnEnable();
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

}  // namespace tessera
