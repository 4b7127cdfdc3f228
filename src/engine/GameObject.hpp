#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Transform.hpp"

namespace tessera {

class Scene;

// An object of the scene: a name, a tag, an active flag, a transform and an ordered list of
// components. Objects are made and destroyed only through their Scene.
class GameObject {
 public:
  GameObject(Scene& scene, std::string name, std::uint64_t instanceId);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  std::uint64_t instanceId() const { return instanceId_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }

  bool activeSelf() const { return activeSelf_; }
  // Asked for every object in every phase and lookup: the walk up the parents is done again
  // only after something was switched on or off or re-parented somewhere in the scene.
  bool activeInHierarchy() const { return activeCheckedAt_ == *hierarchyVersion_ ? activeCached_ : checkActive(); }
  void SetActive(bool active);

  // True from the moment Destroy is called; the object disappears at the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->phases_ = PhasesOf<T>();
    T& ref = *component;
    attach(std::move(component));
    return ref;
  }

  // The frame phases class T overrides. `&T::Update` names Component's own function (and has
  // its type) exactly when no class from T up to Component declares another; an override that
  // this friend of Component may not name counts as one too, so a phase is never missed.
  template <class T>
  static constexpr std::uint8_t PhasesOf() {
    using Phase = void (Component::*)();
    constexpr bool update = !requires { requires std::is_same_v<decltype(&T::Update), Phase>; };
    constexpr bool late = !requires { requires std::is_same_v<decltype(&T::LateUpdate), Phase>; };
    constexpr bool fixed = !requires { requires std::is_same_v<decltype(&T::FixedUpdate), Phase>; };
    return (update ? Component::kUpdatePhase : 0) | (late ? Component::kLateUpdatePhase : 0) |
           (fixed ? Component::kFixedUpdatePhase : 0);
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }

  // Depth first, this object first; inactive children are skipped unless asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy()) {
      if (T* t = GetComponent<T>()) return t;
    }
    for (Transform* child : transform_.children()) {
      if (T* t = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }

  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
      if (T* c = t->gameObject().template GetComponent<T>()) return c;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  std::size_t IndexOf(const Component& component) const;

  // Expires when this object is gone; handles and timers hold it weakly.
  std::weak_ptr<const void> lifetime() const { return lifetime_; }

 private:
  friend class Scene;
  friend class Component;

  void attach(std::unique_ptr<Component> component);
  void wake(Component& c);                // Awake once, then OnEnable when enabled
  void activateTree();                    // after becoming active in the hierarchy
  void deactivateTree();                  // after becoming inactive in the hierarchy
  void finishConstruction();
  void NoteStartPending();                // a component may wait for its Start
  bool checkActive() const;

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::uint64_t instanceId_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<const void> lifetime_ = std::make_shared<char>(0);
  bool activeSelf_ = true;
  bool constructing_ = false;  // a template is still adding components: phases wait
  bool destroyRequested_ = false;
  bool released_ = false;  // its OnDestroy ran; the scene lets go of it in this flush
  // activeInHierarchy as it was at the scene's hierarchy version activeCheckedAt_.
  const std::uint64_t* hierarchyVersion_;
  mutable std::uint64_t activeCheckedAt_ = ~std::uint64_t{0};
  mutable bool activeCached_ = false;
  // A component may wait for its Start (added, or enabled again): the scene's start pass looks
  // only at the objects it was told of, not at every component of every frame.
  bool startsPending_ = false;
};

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace tessera
