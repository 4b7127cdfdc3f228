#pragma once

namespace tessera {

class Scene;

// The networked world objects' templates, registered on both sides with the world's others:
// the trap and the healing area that skills leave, the campfire a kit puts down, the rift and its progress bar, and the
// short-lived visuals of the rift.
class WorldObjectTemplates {
 public:
  static constexpr const char* kTrap = "Trap";
  static constexpr const char* kTrapSnap = "TrapSnap";  // client only: the flash of a sprung trap
  static constexpr const char* kHealArea = "HealArea";
  static constexpr const char* kCampfire = "Campfire";  // a kit's fire: warms its owner's allies a while
  static constexpr const char* kRift = "Rift";
  static constexpr const char* kRiftDust = "RiftDust";    // the trail the rift's master leaves
  static constexpr const char* kRiftBurst = "RiftBurst";  // where the rift closed
  static constexpr int kGroundOrder = -400;  // over the floor, under whoever stands there

  static bool Register(Scene& scene);
};

}  // namespace tessera
