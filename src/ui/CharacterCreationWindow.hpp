#pragma once

namespace tessera {

class NetworkManagerMMO;
class Scene;
class UICharacterCreation;

// The character-creation panel as a window of the game's skin: a name field, Create and
// Cancel, and the line that says a typed name is not allowed. It shows only while the
// connection is in the server's lobby; the game server admits players straight into the
// world, so today it stays hidden.
class CharacterCreationWindow {
 public:
  static UICharacterCreation& Build(Scene& scene, NetworkManagerMMO& manager);
};

}  // namespace tessera
