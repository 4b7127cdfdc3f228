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

  static SocialCanvas& Build(Scene& scene);

 protected:
  void Update() override;
};

}  // namespace tessera
