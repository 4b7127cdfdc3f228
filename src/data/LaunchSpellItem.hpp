#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/UsableItem.hpp"

namespace tessera {

// Casts a skill or buff; the game server decides its use.
class LaunchSpellItem : public UsableItem {
 public:
  bool ApplySkillDirectly = true;
  std::string skill;  // skill template names
  std::string buff;
  std::string BuffOnEveryOneServer;
  std::string buffOnGuild;
  std::string messageOnUse;
  bool unconsume = false;
  bool notMurderers = false;

  void Read(ContentReader& reader) override;
};

}  // namespace tessera
