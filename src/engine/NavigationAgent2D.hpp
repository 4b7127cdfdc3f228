#pragma once

#include <functional>

#include "engine/Component.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

// The engine's navigation agent: it heads for its destination in a straight line at `speed`
// and stops at `stoppingDistance` from it, or where the next point is not walkable. A new
// destination is pending until the next update takes it up, as a path search would be.
class NavigationAgent2D : public Component {
 public:
  float speed = 3.5f;
  float stoppingDistance = 0.0f;
  // Where the agent may be; empty lets it go anywhere.
  std::function<bool(Vector2)> walkable;

  void SetDestination(Vector2 target);
  void Stop();

  Vector2 destination() const { return destination_; }
  bool pathPending() const { return pending_; }
  bool hasPath() const { return moving_; }
  float remainingDistance() const;
  Vector2 velocity() const { return velocity_; }

 protected:
  void Update() override;

 private:
  Vector2 destination_;
  Vector2 velocity_;
  bool pending_ = false;
  bool moving_ = false;
};

}  // namespace tessera
