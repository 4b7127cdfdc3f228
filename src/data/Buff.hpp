#pragma once

#include <cstdint>
#include <string>

#include "data/BuffBonuses.hpp"

namespace tessera {

class BuffSkill;

// An active buff on an entity. Field order is the wire order.
struct Buff {
  std::int32_t hash = 0;         // stable hash of the buff template's name
  std::int32_t level = 0;
  double buffTimeEnd = 0.0;      // network time; -1 = never ends
  std::uint32_t giverEntity = 0; // network id of the giver; 0 = none

  bool operator==(const Buff&) const = default;

  static constexpr double kPermanent = -1.0;

  // A new buff given by `giverNetId` (0 without a giver) at network time `now`.
  static Buff Make(std::uint32_t giverNetId, const BuffSkill& data, std::int32_t level, double now);

  // The template; throws std::out_of_range with the catalogue's text when the hash names no
  // buff template. The properties below fail the same way.
  const BuffSkill& data() const;
  const std::string& name() const;
  const std::string& image() const;
  float buffTime() const;  // the template's curve at this level
  bool remainAfterDeath() const;
  BuffBonuses bonuses() const;

  // -1 for a permanent buff, 0 once `now` reaches the end, else the seconds left.
  float BuffTimeRemaining(double now) const;
  bool permanent() const { return buffTimeEnd == kPermanent; }
};

}  // namespace tessera
