#pragma once

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class GameObject;
class Scene;
class UIChat;
class UIFriends;
class UIGuild;
class UIParty;
class UIPlayerOptions;

// The client's social windows, built once with the scene: the chat and the mini chat, the
// party window, list and invitation, the guild window and invitation, the friends window, the
// options of a name pressed in the chat, and a row of buttons that opens them.
class SocialCanvas : public Component {
 public:
  Ref<UIChat> chat;
  Ref<UIParty> party;
  Ref<UIGuild> guild;
  Ref<UIFriends> friends;
  Ref<UIPlayerOptions> playerOptions;
  Ref<GameObject> buttons;

  enum class Window { Party = 0, Guild = 1, Friends = 2 };

  static SocialCanvas& Build(Scene& scene);
  // Opens one of the middle windows (closing the others), or closes it when it is open.
  void Open(Window which);
  // Gives the inspect window its party, whisper, friend, ignore and guild actions.
  void FillInspect();
  // Whether a social window has the keyboard (its hot keys are then letters being typed).
  bool Typing() const;

 protected:
  void Update() override;
};

}  // namespace tessera
