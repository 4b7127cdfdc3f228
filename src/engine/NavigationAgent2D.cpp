/*
 * Moves an object in a straight line toward a destination, one step per Update. SetDestination
 * only records the request; the next Update starts the movement, and arrival, a non-positive speed
 * or a blocked step ends it through Stop.
 */
#include "engine/NavigationAgent2D.hpp"

#include <algorithm>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"

namespace tessera {

void NavigationAgent2D::SetDestination(Vector2 target) {
  destination_ = target;
  pending_ = true;
}

void NavigationAgent2D::Stop() {
  pending_ = false;
  moving_ = false;
  velocity_ = {};
}

float NavigationAgent2D::remainingDistance() const {
  return moving_ ? Vector2::Distance(transform().position().xy(), destination_) : 0.0f;
}

void NavigationAgent2D::Update() {
  if (pending_) {
    pending_ = false;
    moving_ = true;
  }
  if (!moving_) return;
  const Vector2 at = transform().position().xy();
  const float left = Vector2::Distance(at, destination_) - stoppingDistance;
  const float dt = static_cast<float>(game().clock().deltaTime());
  if (left <= 0.0f || speed <= 0.0f) return Stop();
  const Vector2 heading = (destination_ - at) * (1.0f / Vector2::Distance(at, destination_));
  // With 4 units left, speed 2 and dt 0.5 the step is 1; the min keeps the last step from passing
  // the stopping distance.
  const Vector2 next = at + heading * std::min(left, speed * dt);
  if (walkable && !walkable(next)) return Stop();
  transform().setPosition(Vector3(next.x, next.y, transform().position().z));
  velocity_ = heading * speed;
}

}  // namespace tessera
