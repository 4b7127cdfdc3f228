#pragma once

#include <string>
#include <vector>

#include "engine/Ref.hpp"

namespace tessera {

class GameObject;
class Player;

// The list shown when a tap finds several players who may not be attacked: one row per
// player, in the order the tap found them; choosing a row inspects that player.
class UIListPlayer {
 public:
  void Show(const std::vector<Player*>& players);
  // Hides the list and inspects the player of the row; false for a row that is not there.
  bool Choose(std::size_t row);

  bool visible() const { return visible_; }
  const std::vector<std::string>& rowNames() const { return names_; }

  Ref<GameObject> panel;

 private:
  bool visible_ = false;
  std::vector<Ref<Player>> rows_;
  std::vector<std::string> names_;
};

}  // namespace tessera
