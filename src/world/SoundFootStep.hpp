#pragma once

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class AudioSource;
class Entity;
class GameObject;

// The steps of a walking entity: its step loop plays while it moves and stops when it stands.
// The volume falls with `distance` to the local player (which nothing measures yet, so every
// entity steps at full volume x 0.4).
class SoundFootStep : public Component {
 public:
  static constexpr float kVolume = 0.4f;
  static constexpr float kHearing = 10.0f;

  Ref<Entity> entity;
  Ref<AudioSource> audioSource;
  bool isMoving = false;
  float distance = 0.0f;

  static constexpr const char* kStepClip = "sounds/world/Footstep.wav";
  // Gives a walking entity its steps: a child with the step loop and this component.
  static SoundFootStep& Attach(GameObject& object, Entity& entity);

 protected:
  void LateUpdate() override;
};

}  // namespace tessera
