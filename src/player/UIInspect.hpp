#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Text;

// The window of the player chosen by a tap: name and level, guild and rank, and the actions
// between two players. Walking there works today; the trade, party and message buttons call
// their commands once those features exist and stay hidden until then.
class UIInspect : public Component {
 public:
  Ref<GameObject> panel;
  Ref<GameObject> panelSelf;
  Ref<GameObject> panelOther;
  Ref<GameObject> m_ButtonTrade;
  Ref<GameObject> m_ButtonParty;
  Ref<GameObject> m_ButtonMessage;
  Ref<Text> m_Description;
  Ref<Text> guildName;

  // "Ann lv.12", or "lv.12" for a name holding '#'.
  static std::string Description(const std::string& name, std::int32_t level);
  // The guild line: the name, with " - Officer" for rank 1 and " - Master" for rank 2.
  static std::string GuildLine(const std::string& guild, std::uint32_t rank);

  void Refresh();
  // Walks to the inspected player and ends the inspection.
  void Walk();
  // Hides the window until the next frame: the inspection goes on.
  void Close();
  // Ends the inspection.
  void uninspectPlayer();

 protected:
  void Update() override { Refresh(); }
};

}  // namespace tessera
