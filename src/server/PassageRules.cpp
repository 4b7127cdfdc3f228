/*
 * Decides whether a player who steps on a door or teleporter gets across, and moves it. The three
 * passage functions share one path: skip anything but a living player, ask the matching refusal
 * function, show its text and stop if there is one, otherwise use up a key where the door takes
 * one and cross. The refusal functions change nothing, so they can be asked without side effects.
 * The static passing_ flag is shared by every passage and is set only while a player is being
 * moved.
 */
#include "server/PassageRules.hpp"

#include <algorithm>
#include <cmath>

#include "data/Buff.hpp"
#include "data/ScriptableItem.hpp"
#include "data/ScriptableSkill.hpp"
#include "engine/StableHash.hpp"
#include "player/Player.hpp"
#include "server/ServerPlayer.hpp"
#include "world/DoorKey.hpp"
#include "world/DoorTimer.hpp"
#include "world/NetworkNow.hpp"
#include "world/Teleporter.hpp"

namespace tessera {

bool PassageRules::passing_ = false;

namespace {

std::string keyText(const ScriptableItem& key) {
  return "You need a " + (key.itemName.empty() ? key.name() : key.itemName) + " to open this door";
}

}  // namespace

// Negated so that a higher pvpLvl ranks lower: level 3 gives -3, which fails a teleporter's
// minimumHonor of -2.
std::int32_t PassageRules::Honor(const Player& player) { return -static_cast<std::int32_t>(player.pvpLvl.get()); }

// A player never hit has no combat time, whatever the clock says.
bool PassageRules::Fighting(const Entity& entity) { return entity.lastCombatTime() > 0.0 && entity.InCombatTimer(); }

std::int32_t PassageRules::CountOf(const Player& player, const ScriptableItem& item) {
  const std::int32_t hash = GetStableHashCode(item.name());
  std::int64_t n = 0;
  for (const ItemSlot& slot : player.inventory) {
    if (!slot.empty() && slot.item.hash == hash) n += slot.amount;
  }
  // The sum runs in 64 bits and is capped here, so several huge stacks cannot wrap round to a
  // negative count and read as no key.
  return static_cast<std::int32_t>(std::min<std::int64_t>(n, INT32_MAX));
}

bool PassageRules::UseOne(Player& player, const ScriptableItem& item) {
  const std::int32_t hash = GetStableHashCode(item.name());
  for (std::size_t i = 0; i < player.inventory.size(); ++i) {
    ItemSlot slot = player.inventory[i];
    if (slot.empty() || slot.item.hash != hash) continue;
    slot.amount -= 1;
    // The slot above is a copy, so the change counts only once Set writes it back. A stack of 1
    // becomes an empty ItemSlot instead of an item with amount 0.
    player.inventory.Set(i, slot.amount > 0 ? slot : ItemSlot{});
    return true;
  }
  return false;
}

bool PassageRules::HasBuff(const Player& player, std::string_view buffName) {
  const std::int32_t hash = GetStableHashCode(buffName);
  const double now = player.networkTime();
  for (const Buff& b : player.buffs) {
    // A timed buff still in the list but past its end does not count; a permanent one is accepted
    // without looking at its end time.
    if (b.hash == hash && (b.permanent() || b.buffTimeEnd > now)) return true;
  }
  return false;
}

std::string PassageRules::DoorRefusal(const DoorKey& door, const Player& player, double now) {
  if (door.locked(now)) {
    // Rounded up to whole seconds: with timerLock at 12.2 and now at 10.0 the player reads 3.
    auto left = static_cast<long long>(std::ceil(door.timerLock - now));
    return "This door is locked for " + std::to_string(left) + " more seconds";
  }
  // Lifts the VIP, level, fight and key conditions together. The lock is tested before it, so a
  // locked door stays shut even then.
  if (door.restrictionOff(now)) return {};
  if (door.onlyVIP && !player.isVIP()) return "Only VIP players may open this door";
  if (player.level() < door.lvlMin) return "You need level " + std::to_string(door.lvlMin) + " to open this door";
  if (!door.inCombatOk && Fighting(player)) return "You cannot open this door during a fight";
  if (door.item != nullptr && CountOf(player, *door.item) < 1) return keyText(*door.item);
  return {};
}

std::string PassageRules::DoorTimerRefusal(const DoorTimer& door, const Player& player) {
  if (player.level() < door.lvlMin) return "You need level " + std::to_string(door.lvlMin) + " to open this door";
  if (door.item != nullptr && CountOf(player, *door.item) < 1) return keyText(*door.item);
  return {};
}

std::string PassageRules::TeleporterRefusal(const Teleporter& t, const Player& player) {
  // Each later check runs only while ok still holds, and an unset buff, key or watched entity asks
  // nothing. Whichever check fails, the player gets the same text.
  bool ok = player.level() >= t.levelMin;
  if (ok && t.buffNeeded != nullptr) ok = HasBuff(player, t.buffNeeded->name());
  if (ok && t.needkey != nullptr) ok = CountOf(player, *t.needkey) >= 1;
  if (ok && t.honorChecked) ok = Honor(player) >= t.minimumHonor;
  if (ok) {
    if (Entity* watched = t.isEntityInNotCombat.get()) ok = !Fighting(*watched);
  }
  if (ok) return {};
  return t.errorString.empty() ? std::string("You cannot use this teleporter yet") : t.errorString;
}

void PassageRules::Refuse(Player& player, const std::string& text) {
  player.TargetSoftPopup(kRefusalRed, kRefusalGreen, kRefusalBlue, text);
}

void PassageRules::Cross(Player& player, Vector2 to) {
  // Raised around the move so that a passage set off by the arrival itself returns at once;
  // otherwise two linked doors could send the player back and forth.
  passing_ = true;
  if (auto* sp = dynamic_cast<ServerPlayer*>(&player)) sp->TeleportTo(Cell::Of(to));
  passing_ = false;
}

void PassageRules::Door(DoorKey& door, Entity& entity) {
  auto* player = dynamic_cast<Player*>(&entity);
  if (player == nullptr || passing_ || player->health() <= 0) return;
  const double now = NetworkNow::Of(door.game());
  if (std::string no = DoorRefusal(door, *player, now); !no.empty()) return Refuse(*player, no);
  // Uses the same now as the refusal check, so a key is taken only when it was also demanded: with
  // the restrictions off the player keeps it.
  if (door.consumeKey && door.item != nullptr && !door.restrictionOff(now)) UseOne(*player, *door.item);
  Cross(*player, door.transformTP);
}

void PassageRules::DoorTimerPass(DoorTimer& door, Entity& entity) {
  auto* player = dynamic_cast<Player*>(&entity);
  if (player == nullptr || passing_ || player->health() <= 0) return;
  if (std::string no = DoorTimerRefusal(door, *player); !no.empty()) return Refuse(*player, no);
  if (door.consumeKey && door.item != nullptr) UseOne(*player, *door.item);
  Cross(*player, door.position);
}

void PassageRules::TeleporterPass(Teleporter& t, Entity& entity) {
  auto* player = dynamic_cast<Player*>(&entity);
  if (player == nullptr || passing_ || player->health() <= 0) return;
  if (std::string no = TeleporterRefusal(t, *player); !no.empty()) return Refuse(*player, no);
  Cross(*player, t.teleportPoint);
}

}  // namespace tessera
