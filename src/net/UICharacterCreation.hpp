#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Button;
class GameObject;
class InputField;
class NetworkManagerMMO;
class Text;

// The character-creation panel of the server's lobby, where a new account names its character.
// It shows while the connection is in `Lobby`; Create sends the name (once, until the server
// answers), Cancel leaves the lobby and goes back to the sign-in screen.
class UICharacterCreation : public Component {
 public:
  Ref<NetworkManagerMMO> manager;
  Ref<GameObject> panel;
  Ref<InputField> nameInput;
  Ref<Button> createButton;
  Ref<Button> cancelButton;
  Ref<GameObject> invalidNameMessage;
  // The server's word on the last name tried ("This name is already taken"); may be unset.
  Ref<Text> refusalText;

  void Show();
  // Clears the name field and hides the panel.
  void Hide();
  bool shown() const;
  // Create: sends the typed name when the rule allows it and no answer is awaited.
  void Submit();
  // Leaves the lobby: the panel hides and the connection closes.
  void Cancel();
  // The server refused the name: says why and lets another be tried.
  void ShowRefusal(const std::string& text);
  bool awaitingAnswer() const { return awaiting_; }

  // The panel with its widgets under `parent`.
  static UICharacterCreation& Create(Scene& scene, NetworkManagerMMO& manager, Transform* parent = nullptr);

 protected:
  void Start() override;
  void Update() override;

 private:
  bool awaiting_ = false;
};

}  // namespace tessera
