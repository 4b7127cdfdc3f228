#pragma once

#include <string_view>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Game;
class GameObject;
class Scene;

// The rating prompt. Each panel checks once, on the first frame with a local player: a player
// above level 14 who was never asked on this device ("rate" 0) sees it, and "rate" becomes 1.
class UIRate : public Component {
 public:
  static constexpr std::string_view kRateKey = "rate";
  static constexpr std::string_view kHasRatedKey = "HasAlreadyRateApp";
  static constexpr std::int32_t kLevelAbove = 14;

  Ref<GameObject> panel;
  bool cache = false;

  // The panel's button: remember the answer, open the store page, close.
  void OpenPanel();
  // The server's request that the platform ask for a rating, honoured once per device.
  static void TriggerRatePopup(Game& game);

  static UIRate& Create(Scene& scene);

 protected:
  void Update() override;
};

}  // namespace tessera
