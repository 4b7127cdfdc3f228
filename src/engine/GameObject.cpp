/*
 * Keeps an object's components in step with its active state in the hierarchy. attach() wakes a
 * new component at once if the object is live; otherwise activateTree() wakes it later.
 * SetActive() walks the subtree, and the flags awoken_ and enabledCalled_ keep Awake single and
 * OnEnable paired with OnDisable.
 */
#include "engine/GameObject.hpp"

#include <algorithm>

#include "engine/Scene.hpp"

namespace tessera {

GameObject::GameObject(Scene& scene, std::string name, std::uint64_t instanceId)
    : scene_(&scene),
      name_(std::move(name)),
      instanceId_(instanceId),
      transform_(*this),
      hierarchyVersion_(&scene.hierarchyChanges_) {}

GameObject::~GameObject() = default;

bool GameObject::checkActive() const {
  const std::uint64_t version = *hierarchyVersion_;
  bool active = true;
  // The walk stops at the first inactive ancestor, and the answer holds until the scene's
  // hierarchy version moves on.
  for (const Transform* t = &transform_; t != nullptr && active; t = t->parent()) active = t->gameObject().activeSelf_;
  activeCached_ = active;
  activeCheckedAt_ = version;
  return active;
}

void GameObject::attach(std::unique_ptr<Component> component) {
  component->owner_ = this;
  // The reference stays valid after the move, since the vector takes over the pointer and not the
  // component itself.
  Component& c = *component;
  components_.push_back(std::move(component));
  scene_->NoteMembershipChange();
  NoteStartPending();
  if (!constructing_ && activeInHierarchy()) wake(c);
}

void GameObject::NoteStartPending() {
  // The flag keeps an object from being queued twice, however many components wait.
  if (startsPending_) return;
  startsPending_ = true;
  scene_->startQueue_.push_back(this);
}

void GameObject::wake(Component& c) {
  if (c.destroyed_) return;
  if (!c.awoken_) {
    // Marked first, so a nested wake() from inside Awake cannot run Awake again.
    c.awoken_ = true;
    c.Awake();
  }
  // Awake may have disabled the component or deactivated the object.
  if (c.enabled_ && !c.enabledCalled_ && activeInHierarchy() && !c.destroyed_) {
    c.enabledCalled_ = true;
    c.OnEnable();
  }
}

void GameObject::activateTree() {
  if (!activeSelf_ || constructing_) return;
  // Index loop: a phase may add components to this object.
  for (std::size_t i = 0; i < components_.size(); ++i) wake(*components_[i]);
  // A copy, because callbacks may re-parent children and change the list during the walk.
  std::vector<Transform*> children = transform_.children();
  for (Transform* child : children) child->gameObject().activateTree();
}

void GameObject::deactivateTree() {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    // Skips components whose OnEnable never ran, such as disabled ones.
    if (c.enabledCalled_) {
      c.enabledCalled_ = false;
      c.OnDisable();
    }
  }
  std::vector<Transform*> children = transform_.children();
  for (Transform* child : children) {
    // A child that is itself off had its subtree switched off earlier.
    if (child->gameObject().activeSelf_) child->gameObject().deactivateTree();
  }
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  scene_->NoteHierarchyChange();
  bool parentActive = transform_.parent() == nullptr || transform_.parent()->gameObject().activeInHierarchy();
  activeSelf_ = active;
  // Under an inactive parent the subtree's effective state stays off, so the flag alone changes.
  if (!parentActive) return;
  if (active) {
    activateTree();
  } else {
    activeSelf_ = true;  // children test activeInHierarchy while they are switched off
    deactivateTree();
    activeSelf_ = false;
    scene_->NoteHierarchyChange();  // what was asked meanwhile saw the object still on
  }
}

void GameObject::finishConstruction() {
  constructing_ = false;
  // Wakes in list order the components that attach() held back while constructing_ was set.
  if (activeInHierarchy()) activateTree();
}

std::size_t GameObject::IndexOf(const Component& component) const {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [&](const auto& c) { return c.get() == &component; });
  // A component not on this object yields components_.size(), so check the result before indexing.
  return static_cast<std::size_t>(it - components_.begin());
}

}  // namespace tessera
