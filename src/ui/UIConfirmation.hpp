#pragma once

#include <functional>
#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Button;
class Game;
class GameObject;
class Scene;
class Text;

// The yes/no dialog every economy window asks through: Show(message, onConfirm) makes
// onConfirm the confirm button's only action. A question is answered once: confirming runs the
// action and closes the dialog, so a second press (a double click, a press queued in the same
// frame) finds nothing to run; cancelling forgets the action. The first one is the singleton.
class UIConfirmation : public Component {
 public:
  Ref<GameObject> panel;
  Ref<Text> message;
  Ref<Button> confirmButton;
  Ref<Button> cancelButton;

  static UIConfirmation* singleton(Game& game);
  void Show(const std::string& text, std::function<void()> onConfirm);
  void Confirm();
  void Cancel();
  bool isOpen() const;

  static UIConfirmation& Create(Scene& scene);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::function<void()> pending_;
};

}  // namespace tessera
