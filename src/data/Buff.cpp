/*
 * Creates buffs and answers questions about them. A buff stores only its template's hash, so each
 * property looks the template up again through data().
 */
#include "data/Buff.hpp"

#include <stdexcept>

#include "data/BuffSkill.hpp"
#include "engine/StableHash.hpp"

namespace tessera {

Buff Buff::Make(std::uint32_t giverNetId, const BuffSkill& data, std::int32_t level, double now) {
  const float time = data.buffTime.Get(level);
  // A curve value of exactly -1 marks a buff without end; added to now, it would give an end
  // already past.
  const double end = time == -1.0f ? kPermanent : now + time;
  return Buff{GetStableHashCode(data.name()), level, end, giverNetId};
}

const BuffSkill& Buff::data() const {
  // The cast also yields null for a skill that is not a buff.
  const auto* buff = dynamic_cast<const BuffSkill*>(ScriptableSkill::Find(hash));
  if (buff == nullptr) throw std::out_of_range(ScriptableSkill::MissingHashMessage(hash));
  return *buff;
}

const std::string& Buff::name() const { return data().name(); }
const std::string& Buff::image() const { return data().image; }
float Buff::buffTime() const { return data().buffTime.Get(level); }
bool Buff::remainAfterDeath() const { return data().remainAfterDeath; }
BuffBonuses Buff::bonuses() const { return data().BonusesAt(level); }

float Buff::BuffTimeRemaining(double now) const {
  if (permanent()) return -1.0f;
  return now >= buffTimeEnd ? 0.0f : static_cast<float>(buffTimeEnd - now);
}

}  // namespace tessera
