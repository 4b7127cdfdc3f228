#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Button;
class GameObject;
class Scene;
class Text;

// What the player can do with a name pressed in the chat: mute it for this run, whisper to it,
// and, when that player is in sight, befriend or ignore it.
class UIPlayerOptions : public Component {
 public:
  static UIPlayerOptions& Create(Scene& scene);
  void Show(const std::string& name);
  void Hide();
  void Mute();
  void Message();
  void AddFriend(bool ignore);
  const std::string& shownName() const { return name_; }

  Ref<GameObject> window;
  Ref<Text> title;
  Ref<Button> friendButton;
  Ref<Button> ignoreButton;

 private:
  std::string name_;
};

}  // namespace tessera
