#pragma once

#include <array>
#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class GameObject;
class Image;
class Player;
class Transform;
class VisualEquipmentItem;

// An interface character that copies the look of a player (the local one unless another is
// set), with a piece to try on in place of the worn one of its category. Faces down.
class PlayerViewer : public Component {
 public:
  static PlayerViewer& Create(GameObject& parent, float x, float y, float size);

  Ref<Player> playerCheck;                         // empty: the local player
  const VisualEquipmentItem* visualCheck = nullptr;  // a piece to try on, or none
  int direction = 0;

  // The image of a layer ("Body", "Armor", "HeadWear", "Hat", "Weapon").
  Image* layer(const std::string& part) const;

 protected:
  void Update() override;

 private:
  std::array<Ref<Image>, 6> images_;  // weapon behind, body, armour, head wear, hat, weapon in front
};

}  // namespace tessera
