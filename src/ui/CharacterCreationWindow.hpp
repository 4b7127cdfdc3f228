#pragma once

namespace tessera {

class NetworkManagerMMO;
class Scene;
class UICharacterCreation;

// The character-creation panel as a window of the game's skin: a name field, Create and
// Cancel, the line that says a typed name is not allowed and the server's word on a refused
// one. It shows while a new account waits in the server's lobby.
class CharacterCreationWindow {
 public:
  static UICharacterCreation& Build(Scene& scene, NetworkManagerMMO& manager);
};

}  // namespace tessera
