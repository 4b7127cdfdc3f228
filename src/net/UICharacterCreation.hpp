#pragma once

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Button;
class GameObject;
class InputField;
class NetworkManagerMMO;

// The character-creation panel. It shows only while the connection is in `Lobby`, a state the
// game server keeps for itself, so on this client it stays hidden; its rules are kept so that
// the panel behaves when a server does use it. Creating sends nothing.
class UICharacterCreation : public Component {
 public:
  Ref<NetworkManagerMMO> manager;
  Ref<GameObject> panel;
  Ref<InputField> nameInput;
  Ref<Button> createButton;
  Ref<Button> cancelButton;
  Ref<GameObject> invalidNameMessage;

  // Clears the name field and hides the panel.
  void Hide();
  bool shown() const;

  // The panel with its widgets under `parent`.
  static UICharacterCreation& Create(Scene& scene, NetworkManagerMMO& manager, Transform* parent = nullptr);

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace tessera
