/*
 * Converts the economy fields of a character between its stored record and the player in the
 * world. Load and Store mirror each other, and both stop after the grade, allowance day and
 * renames when the player has no owner-only sync component. Timers pass through a pair of helpers
 * that shift them between Unix seconds and the server clock, so one call should use a single
 * unixNow throughout.
 */
#include "server/economy/CharacterEconomy.hpp"

#include <chrono>
#include <cmath>

#include "data/ScriptableItem.hpp"
#include "economy/TradeRules.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "server/ServerPlayer.hpp"

namespace tessera {

namespace {

constexpr std::int64_t kDaySeconds = 86400;

// A Unix time as server time and back; a time in the past stays in the past.
double toServerTime(const ServerPlayer& p, std::int64_t unixTime, std::int64_t unixNow) {
  // With the server clock at 50, a time 300 seconds ahead of unixNow becomes 350, and one 10
  // seconds behind becomes 40.
  return p.networkTime() + static_cast<double>(unixTime - unixNow);
}

std::int64_t toUnixTime(const ServerPlayer& p, double serverTime, std::int64_t unixNow) {
  const double left = serverTime - p.networkTime();
  if (!std::isfinite(left)) return unixNow;
  // Rounded up to whole seconds, so saving never shortens a wait: 300.2 seconds left are stored as
  // 301.
  return unixNow + static_cast<std::int64_t>(std::ceil(left));
}

}  // namespace

std::int64_t CharacterEconomy::UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void CharacterEconomy::Load(ServerPlayer& p, const CharacterRecord& r, std::int64_t unixNow) {
  p.grade.set(r.grade);
  p.purchases.dailyCoinsDay = r.dailyCoinsDay;
  p.purchases.renames = r.renames;
  PlayerSyncToOwner* o = p.syncToOwner();
  if (o == nullptr) return;
  o->dailycoins.set(r.dailyCoins);
  o->VIPTimer.set(r.vipUntil > unixNow ? toServerTime(p, r.vipUntil, unixNow) : 0.0);
  // A craft whose item can no longer be found is loaded as no craft; the empty craftItem is what
  // marks that.
  const ScriptableItem* made = r.craft.itemHash != 0 ? ScriptableItem::Find(r.craft.itemHash) : nullptr;
  if (made != nullptr) {
    o->craftItem.set(made->name());
    o->craftRarity.set(r.craft.rarity);
    o->craftLevel.set(r.craft.level);
    o->craftData0.set(r.craft.classAttribution);
    o->craftTimer.set(toServerTime(p, r.craft.finish, unixNow));
  } else {
    o->craftItem.set("");
    o->craftTimer.set(0.0);
  }
  // Must come last, because setting the stored allowance after it would overwrite a new day's full
  // one.
  RefreshDailyCoins(p, unixNow);
}

void CharacterEconomy::Store(const ServerPlayer& p, CharacterRecord& r, std::int64_t unixNow) {
  r.grade = p.grade.get();
  r.dailyCoinsDay = p.purchases.dailyCoinsDay;
  r.renames = p.purchases.renames;
  const PlayerSyncToOwner* o = p.syncToOwner();
  if (o == nullptr) return;
  r.dailyCoins = o->dailycoins.get() < 0 ? 0 : o->dailycoins.get();
  r.vipUntil = o->VIPTimer.get() > p.networkTime() ? toUnixTime(p, o->VIPTimer.get(), unixNow) : 0;
  // Cleared first, so a craft already withdrawn does not linger in the record.
  r.craft = {};
  if (const ScriptableItem* made = o->craftItem.get().empty() ? nullptr : ScriptableItem::Find(o->craftItem.get())) {
    Item item(*made);
    item.level = o->craftLevel.get();
    item.rarety = o->craftRarity.get();
    item.classAttribution = static_cast<std::uint8_t>(o->craftData0.get());
    item.UpdateSellPrice();
    r.craft = {item.hash, item.rarety, item.level, item.classAttribution, item.sellPrice,
               toUnixTime(p, o->craftTimer.get(), unixNow)};
  }
}

bool CharacterEconomy::RefreshDailyCoins(ServerPlayer& p, std::int64_t unixNow) {
  // Whole days since the Unix epoch, so the day turns at midnight UTC: second 172799 is day 1 and
  // 172800 is day 2.
  const std::int64_t today = unixNow / kDaySeconds;
  if (p.purchases.dailyCoinsDay == today) return false;
  p.purchases.dailyCoinsDay = today;
  if (PlayerSyncToOwner* o = p.syncToOwner()) o->dailycoins.set(TradeRules::kDailyGems);
  return true;
}

}  // namespace tessera
