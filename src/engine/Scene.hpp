#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/Quaternion.hpp"
#include "engine/TemplateRegistry.hpp"
#include "engine/Vector3.hpp"

namespace tessera {

class Game;

// The objects of one Game and the frame phases that drive their components.
class Scene {
 public:
  explicit Scene(Game& game);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Game& game() const { return *game_; }
  TemplateRegistry& templates() { return templates_; }
  const TemplateRegistry& templates() const { return templates_; }

  // A new empty object. `build`, when given, adds components before any of them wakes up.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr,
                           const std::function<void(GameObject&)>& build = {});
  GameObject& Instantiate(const ObjectTemplate& tmpl, Vector3 position = {},
                          Quaternion rotation = Quaternion::identity(), Transform* parent = nullptr);
  // By template name; nullptr (and a log line) when no such template is registered.
  GameObject* Instantiate(std::string_view templateName, Vector3 position = {},
                          Quaternion rotation = Quaternion::identity(), Transform* parent = nullptr);

  // Deferred to the end of the frame; children go with their parent.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Deferred by `delaySeconds` of scene time, then to the end of that frame.
  void Destroy(GameObject& object, double delaySeconds);

  // Active objects only, in creation order.
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
  // The answer is kept until an object, a component, an enabled flag or the hierarchy
  // changes: windows ask every frame, and the scene holds thousands of components.
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    TypeLookup& kept = typeLookups_[std::type_index(typeid(T))];
    if (kept.hierarchyVersion != hierarchyChanges_ || kept.contentVersion != contentChanges_) {
      kept.found.clear();
      for (const auto& o : objects_) {
        if (!o->activeInHierarchy()) continue;
        for (T* t : o->GetComponents<T>()) {
          if (t->enabled()) kept.found.push_back(t);
        }
      }
      kept.hierarchyVersion = hierarchyChanges_;
      kept.contentVersion = contentChanges_;
    }
    std::vector<T*> out;
    out.reserve(kept.found.size());
    for (void* t : kept.found) out.push_back(static_cast<T*>(t));
    return out;
  }
  template <class T>
  T* FindObjectOfType() const {
    for (const auto& o : objects_) {
      if (!o->activeInHierarchy()) continue;
      if (T* t = o->GetComponent<T>(); t != nullptr && t->enabled()) return t;
    }
    return nullptr;
  }

  std::size_t objectCount() const { return objects_.size(); }
  const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }

  // Frame phases. Objects made during a phase join from the next phase on.
  void RunUpdate();
  void RunLateUpdate();
  void RunFixedUpdate();
  // End of frame: OnDisable and OnDestroy for everything destroyed, then release it.
  void FlushDestroyed();
  // An object was switched on or off or moved under another parent: whatever was active in
  // the hierarchy may no longer be. The phases ask again only then.
  void NoteHierarchyChange() { ++hierarchyChanges_; }
  // A component was switched on or off or marked for destruction.
  void NoteContentChange() { ++contentChanges_; }
  // An object or a component came or went.
  void NoteMembershipChange() {
    ++membershipChanges_;
    ++contentChanges_;
  }

 private:
  friend class GameObject;
  struct TypeLookup {
    std::uint64_t hierarchyVersion = ~std::uint64_t{0};
    std::uint64_t contentVersion = ~std::uint64_t{0};
    std::vector<void*> found;  // each a T* of the lookup's type
  };

  template <class Fn>
  void forEachLiveComponent(const std::vector<Component*>& list, Fn&& fn);
  void runStarts();
  void refreshPhaseList();
  void markDestroyed(GameObject& object);
  void destroyNow(GameObject& object);

  Game* game_;
  TemplateRegistry templates_;
  std::vector<std::shared_ptr<GameObject>> objects_;
  std::vector<GameObject*> pendingObjects_;
  std::vector<Component*> pendingComponents_;
  std::uint64_t nextInstanceId_ = 1;
  std::uint64_t hierarchyChanges_ = 0;
  std::uint64_t contentChanges_ = 0;
  std::uint64_t membershipChanges_ = 0;
  // The components each frame phase calls, in object then component order, as of
  // phaseListVersion_ of membershipChanges_. Pointers stay good until FlushDestroyed, which
  // changes the membership.
  std::vector<Component*> updateList_;
  std::vector<Component*> lateUpdateList_;
  std::vector<Component*> fixedUpdateList_;
  std::uint64_t phaseListVersion_ = ~std::uint64_t{0};
  std::vector<GameObject*> startQueue_;  // objects whose startsPending_ is set
  mutable std::unordered_map<std::type_index, TypeLookup> typeLookups_;
};

}  // namespace tessera
