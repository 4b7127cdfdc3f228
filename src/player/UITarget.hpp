#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Button;
class Slider;
class Text;

// The frame of the local player's target: its health and its name, shown while the local
// player has a target other than itself. The trade and party buttons appear for a player
// target once those commands exist; until then they stay hidden.
class UITarget : public Component {
 public:
  Ref<GameObject> panel;
  Ref<Slider> healthSlider;
  Ref<Text> nameText;
  Ref<Text> levelText;
  Ref<GameObject> tradeButton;
  Ref<GameObject> partyInviteButton;

  void Refresh();

 protected:
  void Update() override { Refresh(); }
};

}  // namespace tessera
