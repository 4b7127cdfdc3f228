/*
 * Splits the experience of a kill, or gold picked up, between one player and the party members
 * near it. The near list is narrowed to ServerPlayer objects, and the player itself is counted by
 * the added one and credited apart from the list.
 */
#include "server/social/PartyRewards.hpp"

#include <vector>

#include "data/ExperienceRules.hpp"
#include "data/SaturatingMath.hpp"
#include "server/ServerPlayer.hpp"
#include "social/PartyCommands.hpp"
#include "social/PartySystem.hpp"

namespace tessera {

namespace {

std::vector<ServerPlayer*> nearMembers(ServerPlayer& p) {
  std::vector<ServerPlayer*> out;
  for (Player* m : PartyCommands::MembersNear(p)) {
    if (auto* s = dynamic_cast<ServerPlayer*>(m)) out.push_back(s);
  }
  return out;
}

}  // namespace

void PartyRewards::CreditExperience(ServerPlayer& killer, std::int64_t total) {
  // With sharing off the list stays empty, so the killer takes the full total just as when nobody
  // is near.
  std::vector<ServerPlayer*> members = killer.party.get().shareExperience ? nearMembers(killer) : std::vector<ServerPlayer*>{};
  if (members.empty()) {
    killer.AddExperience(total);
    return;
  }
  std::int32_t count = static_cast<std::int32_t>(members.size() + 1);
  std::int64_t each = ExperienceRules::CalculatePartyExperienceShare(total, count, PartySystem::BonusExperiencePerMember,
                                                                     killer.level(), 0, 0, 0);
  killer.AddExperience(each);
  for (ServerPlayer* m : members) m->AddExperience(each);
}

std::int64_t PartyRewards::ShareGold(ServerPlayer& picker, std::int64_t amount) {
  if (amount <= 0 || !picker.party.get().shareGold) return amount;
  std::vector<ServerPlayer*> members = nearMembers(picker);
  if (members.empty()) return amount;
  // Whole division: 100 gold with two members near gives each 33, and 100 - 66 = 34 is returned.
  std::int64_t each = amount / static_cast<std::int64_t>(members.size() + 1);
  for (ServerPlayer* m : members) m->setGold(SaturatingMath::Add(m->gold(), each));
  // The remainder of the division stays with the one who picked it up.
  return amount - each * static_cast<std::int64_t>(members.size());
}

}  // namespace tessera
