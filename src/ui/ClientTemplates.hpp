#pragma once

namespace tessera {

class Scene;

// What the client adds to the shared templates, after their networked components: over every
// character a name label and a small health bar that hide on death, depth sorting of the
// sprites, the player's tap and enemy markers, and the client-only templates (the markers, the
// mini pets). The server builds the same templates without any of it.
class ClientTemplates {
 public:
  static constexpr const char* kIndicatorPoint = "IndicatorPoint";
  static constexpr const char* kIndicatorEnemy = "IndicatorEnemy";
  static constexpr const char* kMiniWolf = "MiniWolf";

  // Registers the client templates and decorates the shared ones, once per scene.
  static void Register(Scene& scene);
};

}  // namespace tessera
