/*
 * Sends the class command only when a local player exists and plays another class.
 */
#include "player/UISetClass.hpp"

#include "player/Player.hpp"

namespace tessera {

void UISetClass::Press() {
  Player* p = Player::localPlayer();
  if (p != nullptr && p->currentClass.get() != classId) p->CmdSetClass(classId);
}

}  // namespace tessera
