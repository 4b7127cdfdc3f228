#pragma once

namespace tessera {

class HudCanvas;
class Scene;

// The buttons other windows put on the game screen (the two quick potion slots, Bag, Gear,
// Look, Diamonds) and the mini chat, taken into the HUD's layout: they grow with the HUD on a
// large or a touch screen and keep a place of their own in the lower left, clear of the class
// row, the skills and one another at every window size.
class HudDock {
 public:
  // After every window is built; a piece that is missing is left where it is.
  static void Dock(Scene& scene, HudCanvas& hud);
};

}  // namespace tessera
