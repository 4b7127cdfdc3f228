#pragma once

#include <functional>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Button;
class Player;
class Slider;
class Text;

// The frame of the local player's target: its health and its name, shown while the local
// player has a target other than itself. The trade button appears for a player target once the
// trade window fills `onTrade`, live while `canTrade` says a trade may start; the party button
// waits for its command.
class UITarget : public Component {
 public:
  Ref<GameObject> panel;
  Ref<Slider> healthSlider;
  Ref<Text> nameText;
  Ref<Text> levelText;
  Ref<GameObject> tradeButton;
  Ref<GameObject> partyInviteButton;
  std::function<void()> onTrade;
  std::function<bool(const Player&)> canTrade;

  void Refresh();

 protected:
  void Update() override { Refresh(); }
};

}  // namespace tessera
