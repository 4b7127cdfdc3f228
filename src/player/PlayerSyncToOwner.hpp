#pragma once

#include <cstdint>
#include <string>

#include "data/Experience.hpp"
#include "data/ItemSlot.hpp"
#include "social/Friend.hpp"
#include "economy/ItemDelivery.hpp"
#include "netcode/NetworkBehaviour.hpp"

namespace tessera {

// The part of a character that only its owner receives: bank, crafting, PvP mode, stamina and
// the lists nobody else may read. Other clients keep the constructor defaults.
class PlayerSyncToOwner : public NetworkBehaviour {
 public:
  PlayerSyncToOwner() { syncMode = SyncMode::Owner; }

  // Collections first: their indexes are the wire's.
  SyncList<std::uint8_t> spellExtra{this};
  SyncDictionary<std::uint32_t, double> attackersPvp{this};
  SyncList<std::string> bankVisuals{this};
  SyncList<ItemSlot> inventoryBank{this};
  SyncList<Experience> experienceSkillList{this};
  SyncList<ItemDelivery> itemDelivery{this};
  SyncList<Friend> friendList{this};

  // Variables, in bit order.
  SyncLevel syncLevel{this};
  SyncVar<std::int32_t> inventoryBankSize{this, 10};
  SyncVar<double> timerRespawn{this, 0.0};
  SyncVar<std::string> partyInviteFromName{this, ""};
  SyncVar<std::string> partyTradeFromName{this, ""};
  SyncVar<std::int64_t> looseXp{this, 0};
  SyncVar<std::uint8_t> pvpState{this, 0};
  SyncVar<double> lastPvpHitAttack{this, 0.0};
  SyncVar<std::uint8_t> respawnStack{this, 0};
  SyncVar<std::int32_t> dailycoins{this, 0};
  SyncVar<std::int32_t> stamina{this, 0};
  SyncVar<std::string> craftItem{this, ""};
  SyncVar<std::uint8_t> craftRarity{this, 0};
  SyncVar<std::uint32_t> craftLevel{this, 0};
  SyncVar<std::int32_t> craftData0{this, 0};
  SyncVar<double> craftTimer{this, 0.0};
  SyncVar<double> VIPTimer{this, 0.0};
  SyncVar<std::int64_t> goldBank{this, 0};
  // The guild whose invitation waits for this player's answer, and who sent it; empty: none.
  SyncVar<std::string> guildInviteFrom{this, ""};
  SyncVar<std::string> guildInviteFromName{this, ""};

  // Whether the extra spell of a class is learned; an index past the list counts as not.
  bool HasExtraSpell(int classIndex) const {
    return classIndex >= 0 && static_cast<std::size_t>(classIndex) < spellExtra.size() &&
           spellExtra[static_cast<std::size_t>(classIndex)] == 1;
  }
};

}  // namespace tessera
