/*
 * Turns a potion or a stored boost into four bounded percentages and an end time, then uses them
 * to raise experience gains. Both ways in apply the same bounds, and an end time of zero marks a
 * brew that does not work.
 */
#include "server/ExperienceBrew.hpp"

#include <algorithm>
#include <cmath>

#include "data/PotionXpItem.hpp"

namespace tessera {

namespace {

// Negative shares become 0, so a brew never takes experience away, and the sum of four bounded
// shares cannot overflow.
std::int32_t bounded(std::int32_t percent) { return std::clamp(percent, 0, ExperienceBrew::kMaxPercent); }

}  // namespace

ExperienceBrew ExperienceBrew::Of(const PotionXpItem& potion, double now) {
  ExperienceBrew b;
  b.experience_ = bounded(potion.Experience);
  b.melee_ = bounded(potion.Melee);
  b.distance_ = bounded(potion.Distance);
  b.magic_ = bounded(potion.Magic);
  const bool gives = b.experience_ + b.melee_ + b.distance_ + b.magic_ > 0;
  b.until_ = gives && potion.time > 0 ? now + potion.time : 0.0;
  return b;
}

ExperienceBrew ExperienceBrew::Load(const StoredBoost& stored, double now) {
  ExperienceBrew b;
  b.experience_ = bounded(stored.experience);
  b.melee_ = bounded(stored.melee);
  b.distance_ = bounded(stored.distance);
  b.magic_ = bounded(stored.magic);
  // NaN or an infinite time left would give a meaningless or endless brew, so it counts as none.
  b.until_ = std::isfinite(stored.remaining) && stored.remaining > 0.0 ? now + stored.remaining : 0.0;
  return b;
}

StoredBoost ExperienceBrew::Store(double now) const {
  if (!active(now)) return {};
  // Time left is stored instead of the end time: a brew ending at 500, stored at 440, keeps 60
  // seconds and resumes from whatever the clock reads at loading.
  return {experience_, melee_, distance_, magic_, until_ - now};
}

std::int32_t ExperienceBrew::percent(ExperienceType line) const {
  switch (line) {
    case ExperienceType::Normal: return experience_;
    case ExperienceType::Warrior: return melee_;
    case ExperienceType::Archer: return distance_;
    case ExperienceType::Mage:
    case ExperienceType::Priest: return magic_;
    default: return 0;
  }
}

std::int64_t ExperienceBrew::Apply(std::int64_t amount, ExperienceType line, double now) const {
  if (amount <= 0 || !active(now)) return amount;
  const double boosted = static_cast<double>(amount) * (1.0 + percent(line) / 100.0);
  // The fraction is dropped: 3 at +25% is 3.75 and gives 3. The cap stays below the 64-bit
  // maximum, as converting a larger double would be undefined.
  return boosted >= 9.0e18 ? static_cast<std::int64_t>(9.0e18) : static_cast<std::int64_t>(boosted);
}

std::string ExperienceBrew::Describe(double now) const {
  std::string text;
  auto add = [&](const char* what, std::int32_t p) {
    if (p > 0) text += (text.empty() ? "" : ", ") + std::string(what) + " +" + std::to_string(p) + "%";
  };
  add("Experience", experience_);
  add("melee", melee_);
  add("distance", distance_);
  add("magic", magic_);
  // Rounded up, so 61 seconds reads as 2 min.
  const auto minutes = static_cast<long>(std::ceil(remaining(now) / 60.0));
  return text + " for " + std::to_string(minutes) + " min";
}

}  // namespace tessera
