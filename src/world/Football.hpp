#pragma once

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Animator;
class NavigationAgent2D;

// A ball lying about for players to kick: each client has its own, so it costs the server
// nothing. While it is in the way (`inWay`), the local player walking into it sends it rolling
// a few cells on; its animator's "Moving" follows the agent.
class Football : public Component {
 public:
  static constexpr const char* kMoving = "Moving";
  static constexpr float kKickReach = 0.8f;     // world units between the player and the ball
  static constexpr float kKickDistance = 3.0f;  // how far a kick sends it

  Ref<NavigationAgent2D> agent;
  Ref<Animator> animator;
  bool inWay = true;

  bool moving() const;

 protected:
  void Update() override;

 private:
  void Kick();
};

}  // namespace tessera
