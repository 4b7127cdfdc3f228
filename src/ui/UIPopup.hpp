#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Game;
class GameObject;
class Scene;
class Text;

// The plain message popup with its OK button. The first one created is the singleton.
class UIPopup : public Component {
 public:
  Ref<GameObject> panel;
  Ref<Text> message;

  static UIPopup* singleton(Game& game);
  void Show(const std::string& text);
  void Close();
  bool isOpen() const;

  static UIPopup& Create(Scene& scene);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace tessera
