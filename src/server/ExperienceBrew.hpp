#pragma once

#include <cstdint>
#include <string>

#include "data/ExperienceType.hpp"
#include "server/store/CharacterRecord.hpp"

namespace tessera {

class PotionXpItem;

// An experience brew at work on a character: for a while, each line of experience earns an
// extra share, in percent (the character level's line, the Warrior's melee line, the Hunter's
// distance line, the Mage's and the Priest's magic line). Times are the game clock's; stored,
// the brew keeps the seconds of play it has left.
class ExperienceBrew {
 public:
  static constexpr std::int32_t kMaxPercent = 1000;

  ExperienceBrew() = default;
  // The brew a potion starts now; inactive when the potion gives nothing or lasts no time.
  static ExperienceBrew Of(const PotionXpItem& potion, double now);
  static ExperienceBrew Load(const StoredBoost& stored, double now);
  StoredBoost Store(double now) const;

  bool active(double now) const { return until_ > now; }
  double remaining(double now) const { return active(now) ? until_ - now : 0.0; }
  std::int32_t percent(ExperienceType line) const;
  // `amount` with the line's share added while the brew works (saturating).
  std::int64_t Apply(std::int64_t amount, ExperienceType line, double now) const;
  // "Experience +50%, melee +25% ... for 30 min", for the player who drinks it.
  std::string Describe(double now) const;

 private:
  std::int32_t experience_ = 0, melee_ = 0, distance_ = 0, magic_ = 0;
  double until_ = 0.0;
};

}  // namespace tessera
