#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
      if (!o->activeInHierarchy()) continue;
      for (T* t : o->GetComponents<T>()) {
        if (t->enabled()) out.push_back(t);
      }
    }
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

 private:
  template <class Fn>
  void forEachLiveComponent(Fn&& fn);
  void runStarts();
  void markDestroyed(GameObject& object);
  void destroyNow(GameObject& object);

  Game* game_;
  TemplateRegistry templates_;
  std::vector<std::shared_ptr<GameObject>> objects_;
  std::vector<GameObject*> pendingObjects_;
  std::vector<Component*> pendingComponents_;
  std::uint64_t nextInstanceId_ = 1;
  std::uint64_t hierarchyChanges_ = 0;
};

}  // namespace tessera
