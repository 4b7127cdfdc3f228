#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Slider;
class Text;

// The death panel: while the local player lies dead it tells the experience lost, fills its
// bar as the wait runs out and then offers the respawn button. The wait's length is measured
// on the first frame of death, so a later change of the respawn time only moves the bar.
class UIRespawn : public Component {
 public:
  Ref<GameObject> panel;
  Ref<GameObject> respawnButton;
  Ref<Slider> slider;
  Ref<Text> xpLoose;
  double timeTotal = -1.0;

  void Refresh();
  // The respawn button's action.
  void Respawn();

 protected:
  void Update() override { Refresh(); }
};

}  // namespace tessera
