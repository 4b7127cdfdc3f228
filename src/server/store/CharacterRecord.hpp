#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/ExperienceType.hpp"
#include "data/PlayerClass.hpp"

namespace tessera {

// One stored item slot: the values of the wire's Item and ItemSlot records, so the store needs no
// item catalogue. Amount 0 is empty.
struct StoredItemSlot {
  std::int32_t itemHash = 0;
  std::int32_t amount = 0;
  std::uint32_t level = 0;
  std::uint8_t rarity = 0;
  bool linked = false;
  std::uint8_t classAttribution = 0;
  std::int64_t sellPrice = 0;
  bool operator==(const StoredItemSlot&) const = default;
};

struct StoredExperience {
  std::uint32_t level = 1;
  std::int64_t experience = 0;
  bool operator==(const StoredExperience&) const = default;
};

struct StoredCooldown {
  std::int32_t skillHash = 0;
  double remaining = 0.0;  // seconds still to wait; game-clock times do not survive a restart
  bool operator==(const StoredCooldown&) const = default;
};

// An experience brew at work: the extra share, in percent, of the experience of the character
// level and of each class line, and the seconds of play it still lasts (0: none). Like the
// cooldowns it waits while the character is away.
struct StoredBoost {
  std::int32_t experience = 0;
  std::int32_t melee = 0;     // the Warrior's line
  std::int32_t distance = 0;  // the Hunter's
  std::int32_t magic = 0;     // the Mage's and the Priest's
  double remaining = 0.0;
  bool operator==(const StoredBoost&) const = default;
};

// A point of the map (a cell's centre), kept for a later move back to it.
struct StoredPoint {
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const StoredPoint&) const = default;
};

// An entry of a character's mailbox: an item stack (amount 0 for none) and gold. Deliveries are
// added by whoever pays the character (even while it is offline or on another server) and
// leave only when taken, so a character's own save never writes them.
struct StoredDelivery {
  std::int64_t id = 0;
  StoredItemSlot item;
  std::int64_t gold = 0;
  std::int64_t coins = 0;
  bool operator==(const StoredDelivery&) const = default;
};

// The craft a character has running (itemHash 0: none): the item being made and when it is
// done, in Unix seconds, so the wait goes on while the server is down.
struct StoredCraft {
  std::int32_t itemHash = 0;
  std::uint8_t rarity = 0;
  std::uint32_t level = 0;
  std::uint8_t classAttribution = 0;
  std::int64_t sellPrice = 0;
  std::int64_t finish = 0;
  bool operator==(const StoredCraft&) const = default;
};

// An entry of a character's stall: the stack is held here (out of the inventory) until it is
// sold or taken back, with its asking price for the whole entry in gold and gems. Entries are
// written and removed one by one in the settlements that move them, never by a character's save.
struct StoredStallEntry {
  std::int64_t id = 0;
  StoredItemSlot item;
  std::int64_t gold = 0;
  std::int64_t coins = 0;
  bool operator==(const StoredStallEntry&) const = default;
};

// Everything of a character that outlives a session. Times are Unix seconds.
struct CharacterRecord {
  std::int64_t id = 0;
  std::int64_t accountId = 0;
  std::string name;
  std::uint8_t currentClass = 0;
  std::array<std::int32_t, kClassCount> classLevels{1, 1, 1, 1};
  std::array<std::uint8_t, kClassCount> spellExtra{};  // 1: the class's extra spell is learned
  std::array<StoredExperience, kExperienceTypeCount> experience{};
  std::vector<StoredItemSlot> equipment;
  std::vector<StoredItemSlot> inventory;
  std::vector<StoredItemSlot> bank;
  std::int32_t bankSize = 10;
  std::int32_t stallSize = 4;
  std::int64_t gold = 0;
  std::int64_t coins = 0;
  std::int64_t goldBank = 0;
  std::string zone;
  float positionX = 0.0f;
  float positionY = 0.0f;
  std::vector<StoredCooldown> cooldowns;
  std::vector<StoredCooldown> itemCooldowns;  // keyed by the stable hash of the item's category
  // Looks: the palette indexes of colours 1..3 per class, the preview hues (head, armour,
  // skin), the outfit pieces worn (item hashes) and owned (entry names).
  std::array<std::array<std::uint8_t, 3>, kClassCount> colors{};
  std::array<std::int32_t, 3> hues{};
  std::vector<std::int32_t> visualsWorn;
  std::vector<std::string> visualsOwned;
  // Purchases: the gems still allowed out in trades today (and the day, Unix days), VIP until
  // (Unix seconds), the name-colour grade, renames paid for and not yet used.
  std::int32_t dailyCoins = 1000;
  std::int64_t dailyCoinsDay = 0;
  std::int64_t vipUntil = 0;
  std::uint8_t grade = 0;
  std::int32_t renames = 0;
  StoredCraft craft;
  // What items gave the character: the titles it earned (the last one is the one it bears) and
  // the brew at work.
  std::vector<std::string> titles;
  StoredBoost xpBoost;
  // Where a return scroll was read, while the way back is open.
  std::optional<StoredPoint> returnPoint;
  std::vector<StoredDelivery> deliveries;  // as loaded; read only for the character's saves
  std::vector<StoredStallEntry> stall;      // as loaded; likewise
  std::int64_t created = 0;
  std::int64_t saved = 0;
  bool operator==(const CharacterRecord&) const = default;
};

}  // namespace tessera
