#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Button;
class GameObject;
class InputField;
class Scene;
class Text;

// The Scribe's window: the name field (spaces never stay in it), a confirmation before the
// name is asked for, the server's answer, and the purchase of a rename in diamonds. A name the
// server gave is changed for free, so the purchase is hidden then.
class UIRename : public Component {
 public:
  static UIRename& Create(Scene& scene);

  void Open();
  void Close();
  bool isOpen() const;
  // Checks the typed name and asks to confirm it; "Bad name size" when it is not 3 to 14 long.
  void Confirm();
  // Sends the confirmed name.
  void Send();
  void Back();
  void Buy();
  // The name typed, as the window keeps it: every space taken out.
  static std::string WithoutSpaces(const std::string& typed);
  // "" when the name can be asked for, else what the window says.
  static std::string Problem(const std::string& name);

  Ref<GameObject> window;
  Ref<Text> current;
  Ref<InputField> field;
  Ref<Text> message;
  Ref<Button> okButton;
  Ref<Button> buyButton;
  Ref<GameObject> confirmation;
  Ref<Text> confirmationText;

 protected:
  void Update() override;

 private:
  int shownMessages_ = -1;
  double nextCheck_ = 0.0;
};

}  // namespace tessera
