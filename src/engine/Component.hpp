#pragma once

#include <cstdint>
#include <memory>

namespace tessera {

class Game;
class GameObject;
class Scene;
class Transform;

// A piece of behaviour on a GameObject. The scene calls the phases: Awake once when the object
// is live, OnEnable/OnDisable as it turns on and off, Start before the first Update, then
// Update, LateUpdate and FixedUpdate every frame, and OnDestroy at the end of the frame in
// which the object (or the component) was destroyed.
class Component {
 public:
  enum Phase : std::uint8_t { kUpdatePhase = 1, kLateUpdatePhase = 2, kFixedUpdatePhase = 4 };

  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;
  Game& game() const;  // the Game this object lives in

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  template <class T>
  T* GetComponent() const;

  // Expires when this component is gone; handles and timers hold it weakly.
  std::weak_ptr<const void> lifetime() const { return lifetime_; }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Scene;

  GameObject* owner_ = nullptr;
  std::shared_ptr<const void> lifetime_ = std::make_shared<char>(0);
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
  bool destroyed_ = false;
  // Which of Update, LateUpdate and FixedUpdate its class overrides (GameObject::PhasesOf):
  // the scene's phases call only those. Most components of a crowded scene are sprites,
  // texts and sounds that have none.
  std::uint8_t phases_ = 0;
};

}  // namespace tessera
