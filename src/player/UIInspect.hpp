#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Player;
class Text;

// The window of the player chosen by a tap: name and level, guild and rank, and the actions
// between two players. A button whose feature lives above the player (party, whisper, friends,
// guild) does what its action says once that feature fills it in, and stays hidden until then;
// the trade button waits for the trade.
class UIInspect : public Component {
 public:
  Ref<GameObject> panel;
  Ref<GameObject> panelSelf;
  Ref<GameObject> panelOther;
  Ref<GameObject> m_ButtonTrade;
  Ref<GameObject> m_ButtonParty;
  Ref<GameObject> m_ButtonMessage;
  Ref<GameObject> m_ButtonAddFriend;
  Ref<GameObject> m_ButtonIgnore;
  Ref<GameObject> m_ButtonGuildInvite;
  // Filled by the social windows; each takes the inspected player. `canGuildInvite` says
  // whether the guild button applies to that player.
  std::function<void(Player&)> onParty, onMessage, onAddFriend, onIgnore, onGuildInvite;
  std::function<bool(Player&)> canGuildInvite;
  // Filled by the trade window: asks the inspected player to trade (or accepts its invitation).
  std::function<void()> onTrade;
  std::function<bool(const Player&)> canTrade;
  Ref<Text> m_Description;
  Ref<Text> guildName;

  // "Ann lv.12", or "lv.12" for a name holding '#'.
  static std::string Description(const std::string& name, std::int32_t level);
  // The guild line: the name, with " - Officer" for rank 1 and " - Master" for rank 2.
  static std::string GuildLine(const std::string& guild, std::uint32_t rank);

  void Refresh();
  // Walks to the inspected player and ends the inspection.
  void Walk();
  // Runs one of the filled-in actions on the inspected player.
  void Act(const std::function<void(Player&)>& action);
  // Hides the window until the next frame: the inspection goes on.
  void Close();
  // Ends the inspection.
  void uninspectPlayer();

 protected:
  void Update() override { Refresh(); }
};

}  // namespace tessera
