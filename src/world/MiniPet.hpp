#pragma once

#include "engine/Component.hpp"
#include "engine/Quaternion.hpp"
#include "engine/Ref.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

class Animator;
class Entity;
class GameObject;
class SpriteRenderer;

// A cosmetic follower: trails its owner at an anchor beside it, or wanders around where it
// started when `auto` is set.
class MiniPet : public Component {
 public:
  // Farther than this from its goal it jumps there instead of walking.
  static constexpr float kJumpDistance = 2.0f;
  // Closer than this it walks at half speed.
  static constexpr float kSlowDistance = 0.8f;

  Ref<GameObject> anchorLeft;
  Ref<GameObject> anchorRight;
  Ref<Entity> owner;
  Ref<Animator> animator;
  Quaternion rotationRight = Quaternion::Euler(0.0f, 180.0f, 0.0f);
  bool moving = false;
  bool cacheMoving = false;
  Ref<SpriteRenderer> firstSprite;
  bool autoMode = false;  // the content field "auto"
  float moveProbability = 0.1f;
  float speed = 1.0f;
  Vector2 autoGoal;
  Vector2 startPoint;

  // One physics step of `dt` seconds.
  void Step(float dt);

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  Vector2 anchor() const;
  void StepFree(float dt);
  void StepFollow(float dt);
  void Face(Vector2 goal);
  Vector2 position() const;
};

}  // namespace tessera
