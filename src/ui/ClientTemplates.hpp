#pragma once

namespace tessera {

class Scene;

// What the client adds to the shared templates, after their networked components: over every
// character a name label and a small health bar that hide on death, depth sorting of the
// sprites, the player's tap and enemy markers and footprints, the rising of the rift's dust, and
// the client-only templates (the markers, the mini pets, the footprints). The server builds the same templates without any of it.
class ClientTemplates {
 public:
  static constexpr const char* kIndicatorPoint = "IndicatorPoint";
  static constexpr const char* kIndicatorEnemy = "IndicatorEnemy";
  static constexpr const char* kMiniWolf = "MiniWolf";
  // The prints a walking player leaves on the ground, one per direction.
  static constexpr const char* kFootprintDown = "FootprintDown";
  static constexpr const char* kFootprintLeft = "FootprintLeft";
  static constexpr const char* kFootprintRight = "FootprintRight";
  static constexpr const char* kFootprintUp = "FootprintUp";
  static constexpr float kFootprintSeconds = 2.5f;
  static constexpr float kDustRise = 0.35f;  // world units a second: the rift's dust drifts up

  // Registers the client templates and decorates the shared ones, once per scene.
  static void Register(Scene& scene);
};

}  // namespace tessera
