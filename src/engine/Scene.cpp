#include "engine/Scene.hpp"

#include <algorithm>

#include "engine/Game.hpp"
#include "engine/Log.hpp"

namespace tessera {

Scene::Scene(Game& game) : game_(&game) {}

Scene::~Scene() {
  // Tear down without running phases: the Game is going away with everything in it.
  for (auto& o : objects_) {
    for (Transform* child : std::vector<Transform*>(o->transform().children())) child->SetParent(nullptr, false);
  }
  objects_.clear();
}

GameObject& Scene::CreateObject(std::string name, Transform* parent, const std::function<void(GameObject&)>& build) {
  auto object = std::make_shared<GameObject>(*this, std::move(name), nextInstanceId_++);
  GameObject& ref = *object;
  objects_.push_back(std::move(object));
  NoteMembershipChange();
  ref.constructing_ = true;
  if (parent != nullptr) ref.transform().SetParent(parent, false);
  if (build) build(ref);
  ref.finishConstruction();
  return ref;
}

GameObject& Scene::Instantiate(const ObjectTemplate& tmpl, Vector3 position, Quaternion rotation, Transform* parent) {
  return CreateObject(tmpl.name, parent, [&](GameObject& o) {
    o.transform().setPosition(position);
    o.transform().setRotation(rotation);
    if (tmpl.build) tmpl.build(o);
  });
}

GameObject* Scene::Instantiate(std::string_view templateName, Vector3 position, Quaternion rotation,
                               Transform* parent) {
  const ObjectTemplate* tmpl = templates_.FindByName(templateName);
  if (tmpl == nullptr) {
    game_->log().warnf("Instantiate: no template named '{}'", templateName);
    return nullptr;
  }
  return &Instantiate(*tmpl, position, rotation, parent);
}

void Scene::markDestroyed(GameObject& object) {
  if (object.destroyRequested_) return;
  object.destroyRequested_ = true;
  pendingObjects_.push_back(&object);
  for (Transform* child : object.transform().children()) markDestroyed(child->gameObject());
}

void Scene::Destroy(GameObject& object) { markDestroyed(object); }

void Scene::Destroy(Component& component) {
  if (component.destroyed_) return;
  component.destroyed_ = true;
  NoteContentChange();  // lookups skip it from now on
  pendingComponents_.push_back(&component);
}

void Scene::Destroy(GameObject& object, double delaySeconds) {
  Game& game = *game_;
  GameObject* target = &object;
  game.scheduler().After(game.clock().time(), delaySeconds, [this, target] { Destroy(*target); }, object.lifetime());
}

namespace {
// Lookups see only what plays: an inactive object or one on its way out is not found.
bool findable(const GameObject& o) { return o.activeInHierarchy() && !o.destroyRequested(); }
}  // namespace

GameObject* Scene::Find(std::string_view name) const {
  for (const auto& o : objects_) {
    if (o->name() == name && findable(*o)) return o.get();
  }
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_) {
    if (o->tag() == tag && findable(*o)) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> Scene::FindObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_) {
    if (o->tag() == tag && findable(*o)) out.push_back(o.get());
  }
  return out;
}

void Scene::refreshPhaseList() {
  if (phaseListVersion_ == membershipChanges_) return;
  updateList_.clear();
  lateUpdateList_.clear();
  fixedUpdateList_.clear();
  for (const auto& o : objects_) {
    for (const auto& c : o->components_) {
      if (c->phases_ & Component::kUpdatePhase) updateList_.push_back(c.get());
      if (c->phases_ & Component::kLateUpdatePhase) lateUpdateList_.push_back(c.get());
      if (c->phases_ & Component::kFixedUpdatePhase) fixedUpdateList_.push_back(c.get());
    }
  }
  phaseListVersion_ = membershipChanges_;
}

template <class Fn>
void Scene::forEachLiveComponent(const std::vector<Component*>& list, Fn&& fn) {
  // A snapshot: objects and components made during a phase join from the next phase; nothing
  // is erased before FlushDestroyed. An object switched off or destroyed by one of its
  // components skips the rest of them.
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component& c = *list[i];
    const GameObject& o = *c.owner_;
    if (c.destroyed_ || !c.enabled_ || !c.awoken_ || !c.started_ || o.destroyRequested_ || o.constructing_) continue;
    if (!o.activeInHierarchy()) continue;
    fn(c);
  }
}

void Scene::runStarts() {
  // The objects told of a component waiting for its Start, in creation order as the phases'.
  if (startQueue_.empty()) return;
  auto created = [](const GameObject* a, const GameObject* b) { return a->instanceId_ < b->instanceId_; };
  if (!std::is_sorted(startQueue_.begin(), startQueue_.end(), created)) {
    std::sort(startQueue_.begin(), startQueue_.end(), created);
  }
  const std::size_t objectCount = startQueue_.size();  // objects made by a Start wait for the next pass
  for (std::size_t i = 0; i < objectCount; ++i) {
    GameObject& o = *startQueue_[i];
    if (o.destroyRequested_ || o.constructing_ || !o.activeInHierarchy()) continue;
    bool interrupted = false;
    const std::size_t componentCount = o.components_.size();
    for (std::size_t k = 0; k < componentCount; ++k) {
      Component& c = *o.components_[k];
      if (c.destroyed_ || !c.enabled_ || !c.awoken_ || c.started_) continue;
      c.started_ = true;
      c.Start();
      if (o.destroyRequested_ || !o.activeInHierarchy()) {
        interrupted = true;
        break;
      }
    }
    if (interrupted) continue;
    // Disabled components start when enabled again, which tells the scene anew.
    bool waiting = false;
    for (const auto& c : o.components_) waiting = waiting || (!c->started_ && !c->destroyed_ && c->enabled_);
    o.startsPending_ = waiting;
    if (!waiting) startQueue_[i] = nullptr;  // told again later, it joins at the end
  }
  // What started leaves the queue; objects that joined during the pass stay for the next.
  auto done = std::remove(startQueue_.begin(), startQueue_.begin() + static_cast<std::ptrdiff_t>(objectCount), nullptr);
  startQueue_.erase(done, startQueue_.begin() + static_cast<std::ptrdiff_t>(objectCount));
}

void Scene::RunUpdate() {
  runStarts();
  refreshPhaseList();
  forEachLiveComponent(updateList_, [](Component& c) { c.Update(); });
}

void Scene::RunLateUpdate() {
  refreshPhaseList();
  forEachLiveComponent(lateUpdateList_, [](Component& c) { c.LateUpdate(); });
}

void Scene::RunFixedUpdate() {
  runStarts();
  refreshPhaseList();
  forEachLiveComponent(fixedUpdateList_, [](Component& c) { c.FixedUpdate(); });
}

void Scene::destroyNow(GameObject& object) {
  object.released_ = true;
  for (auto& c : object.components_) {
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
  }
  for (auto& c : object.components_) {
    c->destroyed_ = true;
    NoteContentChange();  // lookups made by the OnDestroy calls skip what is going
    if (c->awoken_) c->OnDestroy();
  }
  object.transform().SetParent(nullptr, false);
  for (Transform* child : std::vector<Transform*>(object.transform().children())) {
    child->SetParent(nullptr, false);  // already marked; they go in this same flush
  }
}

void Scene::FlushDestroyed() {
  // OnDestroy may destroy more; keep going until nothing is pending.
  while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
    std::vector<Component*> components;
    components.swap(pendingComponents_);
    for (Component* c : components) {
      GameObject& o = *c->owner_;
      if (o.destroyRequested_) continue;  // goes with its object below
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      if (c->awoken_) c->OnDestroy();
      std::erase_if(o.components_, [c](const auto& p) { return p.get() == c; });
      NoteMembershipChange();
    }
    std::vector<GameObject*> objects;
    objects.swap(pendingObjects_);
    for (GameObject* o : objects) destroyNow(*o);
    std::erase_if(startQueue_, [](const GameObject* o) { return o->released_; });
    std::erase_if(objects_, [](const auto& o) { return o->released_; });
    NoteMembershipChange();
  }
}

}  // namespace tessera
