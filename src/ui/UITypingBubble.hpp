#pragma once

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class GameObject;

// The typing dots over a character while its player writes a chat line (the server shares
// the player's `writing` flag). The bubble's own dots restart each time it is shown.
class UITypingBubble : public Component {
 public:
  Ref<GameObject> bubble;

 protected:
  void LateUpdate() override;
};

}  // namespace tessera
