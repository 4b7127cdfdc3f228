#pragma once

#include <functional>

namespace tessera {

class GameObject;
class Player;
class Scene;

// The networked player object: server and client register the same template so that a spawned
// player is built with the same components, in the same order, on both sides.
class PlayerTemplate {
 public:
  static constexpr const char* kName = "Player";
  static constexpr const char* kAssetId = "706c6179-6572-4000-8000-000000000001";

  // Adds the Player component; the game server adds its own subclass with the rules.
  using AddPlayer = std::function<Player&(GameObject&)>;

  // Registers the template unless the scene has one of that name; true when it is there after.
  static bool Register(Scene& scene, AddPlayer addPlayer = {});
};

}  // namespace tessera
