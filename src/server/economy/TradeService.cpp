/*
 * Runs a trade between two players from invitation to settlement. RequestSend and RequestAccept
 * point each player's tradeRequestFrom at the other, and StateOf, evaluated per player, turns that
 * into the TRADING state through begin. Each side then places gold, gems and items, locks and
 * accepts; the second acceptance leads to settle, which commits both players together. Ending runs
 * the other way round: endBoth only clears the requests, and StateOf finds the partner missing and
 * cleans up each player at its own next evaluation. offered_ keeps, per player, the items as they
 * were when offered and the throttle time.
 */
#include "server/economy/TradeService.hpp"

#include <vector>

#include "economy/TradeExchange.hpp"
#include "engine/Game.hpp"
#include "engine/Log.hpp"
#include "player/InventoryRules.hpp"
#include "player/PlayerInventory.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "server/ServerPlayer.hpp"
#include "server/economy/CharacterEconomy.hpp"
#include "server/economy/EconomySettlement.hpp"
#include "social/FriendRules.hpp"
#include "world/WorldRegistry.hpp"

namespace tessera {

namespace {

constexpr std::uint8_t kStaff = 2;

// Id 0 stands for no request, so it is answered before the lookup. The cast passes a nullptr from
// the lookup on as nullptr.
ServerPlayer* onlinePlayer(Game& game, std::uint32_t id) {
  if (id == 0) return nullptr;
  return dynamic_cast<ServerPlayer*>(TradeRules::FindPlayer(game, id));
}

ServerPlayer* partnerOf(ServerPlayer& p) { return dynamic_cast<ServerPlayer*>(TradeRules::Partner(p)); }

std::int32_t dailyOf(const Player& p) { return p.dailycoins(); }

// Copies one side into plain values, so the exchange can be worked out without touching the
// player. Only the usable slots go in, and apply later writes back just that range. offeredItems
// carries what each slot held when it was offered, beside the offer itself, which names slots by
// index.
TradeExchange::Side sideOf(const ServerPlayer& p, const std::array<Item, TradeRules::kOfferSlots>& items) {
  TradeExchange::Side s;
  const auto& all = p.inventory.items();
  s.inventory.assign(all.begin(), all.begin() + PlayerInventory::UsableSlots(p));
  s.offer = p.tradeOfferItems.items();
  s.offeredItems.assign(items.begin(), items.end());
  s.gold = p.gold();
  s.coins = p.coins.get();
  s.dailycoins = dailyOf(p);
  s.offerGold = p.tradeOfferGold.get();
  s.offerGem = p.tradeOfferGem.get();
  return s;
}

void apply(ServerPlayer& p, const TradeExchange::Side& s) {
  for (std::size_t i = 0; i < s.inventory.size() && i < p.inventory.size(); ++i) {
    const ItemSlot& now = p.inventory[i];
    // Unchanged slots are skipped, so an exchange that alters two slots makes two Set calls.
    // Amount and item hash are compared in addition to ==.
    if (!(now == s.inventory[i]) || now.amount != s.inventory[i].amount || now.item.hash != s.inventory[i].item.hash) {
      p.inventory.Set(i, s.inventory[i]);
    }
  }
  p.setGold(s.gold);
  p.coins.set(s.coins);
  if (PlayerSyncToOwner* o = p.syncToOwner()) o->dailycoins.set(static_cast<std::int32_t>(s.dailycoins));
}

}  // namespace

// Returns the trade fields to idle; {-1, 0} marks an empty place in the offer. The request is
// cleared too, which cuts the link to the partner, so begin has to set it again after calling
// this.
void TradeService::TradeCleanup(Player& p) {
  p.tradeOfferGold.set(0);
  p.tradeOfferGem.set(0);
  for (std::size_t i = 0; i < p.tradeOfferItems.size(); ++i) {
    if (!(p.tradeOfferItems[i] == ItemTrade{-1, 0})) p.tradeOfferItems.Set(i, ItemTrade{-1, 0});
  }
  p.tradeStatus.set(TradeStatus::Free);
  p.tradeRequestFrom.set(0);
}

// A refused call does not extend the wait: after an offer at 10.0 the next is allowed from 10.5,
// and a try at 10.4 leaves that time as it is.
bool TradeService::passesOfferThrottle(ServerPlayer& p) {
  Offered& o = offered_[p.id.get()];
  const double now = p.networkTime();
  if (o.nextOffer > now) return false;
  o.nextOffer = now + kOfferThrottleSeconds;
  return true;
}

void TradeService::RequestSend(ServerPlayer& s, std::uint32_t otherId) {
  if (otherId == s.id.get()) return;
  ServerPlayer* o = onlinePlayer(game_, otherId);
  if (o == nullptr) return;
  const double now = s.networkTime();
  if (now < s.nextRiskyActionTime.get()) return;
  if (FriendRules::Ignores(*o, s.id.get())) return;
  if (o->adminLevel.get() >= kStaff && s.adminLevel.get() == 0) return;
  if (s.inJailArea()) return s.TargetSoftPopup(214, 68, 43, "Can't trade in jail");
  if (o->inJailArea()) return s.TargetSoftPopup(214, 68, 43, "Can't trade with player in jail");
  // The waiting time starts only after every check has passed, so a refused invitation costs the
  // sender nothing.
  if (!TradeRules::CanStartTradeWith(s, o) || partnerOf(*o) != nullptr) return;
  // One invitation every few seconds: a player cannot keep replacing another's invitation.
  s.nextRiskyActionTime.set(now + kRequestSeconds);
  // This links one direction only; RequestAccept adds the other. The field holds a single id, so a
  // later invitation replaces an earlier one.
  o->tradeRequestFrom.set(s.id.get());
  game_.log().info(s.nameShow.get() + " invited " + std::to_string(otherId) + " to trade");
}

void TradeService::RequestAccept(ServerPlayer& o) {
  ServerPlayer* i = onlinePlayer(game_, o.tradeRequestFrom.get());
  if (i == nullptr || !TradeRules::CanStartTradeWith(o, i)) return;
  // The inviter may have started another trade meanwhile.
  if (partnerOf(*i) != nullptr || partnerOf(o) != nullptr) return;
  i->tradeRequestFrom.set(o.id.get());
  game_.log().info(o.nameShow.get() + " accepted " + i->nameShow.get() + "'s trade request");
}

// Declining answers an invitation; inside a trade it would leave the partner alone in it.
void TradeService::RequestDecline(ServerPlayer& p) {
  if (p.state() == "TRADING" || partnerOf(p) != nullptr) return;
  p.tradeRequestFrom.set(0);
}

// Status and offers are left as they are here; StateOf resets them once it finds that the partner
// link is gone.
void TradeService::Cancel(ServerPlayer& p) {
  if (p.state() != "TRADING") return;
  endBoth(p, partnerOf(p));
}

// Calling this while Accepted also ends at Locked, so it withdraws the player's own acceptance.
void TradeService::Lock(ServerPlayer& p) {
  if (p.state() != "TRADING") return;
  p.tradeStatus.set(TradeStatus::Locked);
}

// Going back to Free counts as a change of the offer: a partner who had accepted drops to Locked
// and must accept again.
void TradeService::CancelLock(ServerPlayer& p) {
  if (p.state() != "TRADING" || p.tradeStatus.get() == TradeStatus::Free) return;
  p.tradeStatus.set(TradeStatus::Free);
  offerChanged(p);
}

void TradeService::offerChanged(ServerPlayer& p) {
  if (Player* partner = partnerOf(p); partner != nullptr && partner->tradeStatus.get() == TradeStatus::Accepted) {
    partner->tradeStatus.set(TradeStatus::Locked);
  }
  if (p.tradeStatus.get() == TradeStatus::Accepted) p.tradeStatus.set(TradeStatus::Locked);
}

// The amount is the new total, not an addition: 50 followed by 80 leaves 80 on offer. Nothing is
// taken from the player yet; settle works from the balance held at that moment.
void TradeService::OfferGold(ServerPlayer& p, std::int64_t amount) {
  if (!TradeRules::OfferEditable(p) || amount < 0 || p.gold() < amount) return;
  p.tradeOfferGold.set(amount);
  offerChanged(p);
}

void TradeService::OfferGem(ServerPlayer& p, std::int64_t amount) {
  // The daily count is refreshed first so that the comparison below uses the current one. The
  // offer is bounded by both numbers: with 100 coins and a daily count of 30, 30 is accepted and
  // 31 refused.
  CharacterEconomy::RefreshDailyCoins(p, CharacterEconomy::UnixNow());
  if (!TradeRules::OfferEditable(p) || amount < 0 || p.coins.get() < amount || dailyOf(p) < amount) return;
  p.tradeOfferGem.set(amount);
  offerChanged(p);
}

// Works on a copy of the entries, so a refusal at any point leaves the synced offer untouched. An
// offerIndex of -1 means that the place is chosen here.
bool TradeService::placeOffer(ServerPlayer& p, std::int32_t inventoryIndex, std::int32_t amount, std::int32_t offerIndex) {
  if (!TradeRules::OfferEditable(p) || !TradeRules::IsInventorySlotTradable(p, inventoryIndex)) return false;
  const ItemSlot& slot = p.inventory[static_cast<std::size_t>(inventoryIndex)];
  if (amount < 1 || amount > slot.amount) return false;
  std::vector<ItemTrade> entries = p.tradeOfferItems.items();
  if (offerIndex == -1) {
    // Re-offering a slot replaces its entry; the new entry takes the last free place.
    for (ItemTrade& e : entries) {
      if (e.index == inventoryIndex) e = ItemTrade{-1, 0};
    }
    // The search runs from the back: with slot indices 4, -1, -1, 7 the entry goes to place 2.
    for (std::int32_t i = static_cast<std::int32_t>(entries.size()) - 1; i >= 0; --i) {
      if (entries[static_cast<std::size_t>(i)].index == -1) {
        offerIndex = i;
        break;
      }
    }
    if (offerIndex == -1) return false;
  } else {
    // With a named place, an inventory slot that is already on offer is refused, or its contents
    // would be offered twice. An entry for another slot in that place is overwritten.
    if (offerIndex < 0 || static_cast<std::size_t>(offerIndex) >= entries.size()) return false;
    for (const ItemTrade& e : entries) {
      if (e.index == inventoryIndex) return false;
    }
  }
  // The synced list and the array in offered_ are separate containers; this bound keeps the write
  // to the array below in range.
  if (static_cast<std::size_t>(offerIndex) >= TradeRules::kOfferSlots) return false;
  entries[static_cast<std::size_t>(offerIndex)] = ItemTrade{inventoryIndex, amount};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!(p.tradeOfferItems[i] == entries[i])) p.tradeOfferItems.Set(i, entries[i]);
  }
  // The slot may hold something else by the time of settlement, so the item is remembered now,
  // under the same place as its entry.
  offered_[p.id.get()].items[static_cast<std::size_t>(offerIndex)] = slot.item;
  offerChanged(p);
  return true;
}

void TradeService::OfferItemInventory(ServerPlayer& p, std::int32_t inventoryIndex, std::int32_t amount) {
  if (!passesOfferThrottle(p)) return;
  placeOffer(p, inventoryIndex, amount, -1);
}

void TradeService::OfferItem(ServerPlayer& p, std::int32_t inventoryIndex, std::int32_t amount, std::int32_t offerIndex) {
  if (!passesOfferThrottle(p)) return;
  if (offerIndex < 0) return;
  placeOffer(p, inventoryIndex, amount, offerIndex);
}

// With throttled false the throttle is neither checked nor moved; with true it shares the waiting
// time of the item offers.
void TradeService::Untrade(ServerPlayer& p, std::int32_t offerIndex, bool throttled) {
  if (throttled && !passesOfferThrottle(p)) return;
  if (!TradeRules::OfferEditable(p) || offerIndex < 0 || static_cast<std::size_t>(offerIndex) >= p.tradeOfferItems.size()) return;
  p.tradeOfferItems.Set(static_cast<std::size_t>(offerIndex), ItemTrade{-1, 0});
  offerChanged(p);
}

// Both sides must have locked before either can accept. If A accepts while B is Locked, A waits as
// Accepted; when B then accepts, it finds A Accepted and settles at once. A Free partner makes the
// call do nothing.
void TradeService::Accept(ServerPlayer& a) {
  if (a.state() != "TRADING" || a.tradeStatus.get() != TradeStatus::Locked) return;
  ServerPlayer* b = partnerOf(a);
  if (b == nullptr || b->state() != "TRADING") return;
  switch (b->tradeStatus.get()) {
    case TradeStatus::Free: return;
    case TradeStatus::Locked:
      a.tradeStatus.set(TradeStatus::Accepted);
      game_.log().info("first accept by " + a.nameShow.get());
      return;
    case TradeStatus::Accepted:
      a.tradeStatus.set(TradeStatus::Accepted);
      game_.log().info("second accept by " + a.nameShow.get());
      settle(a, *b);
      return;
  }
}

void TradeService::settle(ServerPlayer& a, ServerPlayer& b) {
  // Both daily counts are refreshed against the same time, and before sideOf copies them, so the
  // exchange does not work with outdated counts.
  const std::int64_t now = CharacterEconomy::UnixNow();
  CharacterEconomy::RefreshDailyCoins(a, now);
  CharacterEconomy::RefreshDailyCoins(b, now);
  const TradeExchange::Result r = TradeExchange::Settle(sideOf(a, offered_[a.id.get()].items), sideOf(b, offered_[b.id.get()].items));
  if (r.outcome == TradeExchange::Outcome::InvalidOffer) {
    game_.log().info("trade canceled (invalid offer)");
    return endBoth(a, &b);
  }
  if (r.outcome == TradeExchange::Outcome::NoRoom) return endBoth(a, &b);
  // The settlement is set up before either player is changed and committed after both are, so one
  // Commit covers the two sides. The trade ends for both whether or not it succeeds.
  EconomySettlement settlement(game_, {&a, &b});
  apply(a, r.a);
  apply(b, r.b);
  if (settlement.Commit()) {
    ++settled;
  } else {
    game_.log().error("The trade of " + a.nameShow.get() + " and " + b.nameShow.get() + " could not be stored; nothing moved");
  }
  endBoth(a, &b);
}

void TradeService::endBoth(Player& a, Player* b) {
  a.tradeRequestFrom.set(0);
  if (b != nullptr) b->tradeRequestFrom.set(0);
}

void TradeService::begin(ServerPlayer& p, Player& partner) {
  TradeCleanup(p);
  // TradeCleanup has just cleared this link. Without setting it again the partner would be lost
  // and the trade would end at the next StateOf.
  p.tradeRequestFrom.set(partner.id.get());
  while (p.tradeOfferItems.size() < TradeRules::kOfferSlots) p.tradeOfferItems.Add(ItemTrade{-1, 0});
  // Only the items are reset; nextOffer stays, so starting a new trade does not shorten the
  // throttle.
  offered_[p.id.get()].items = {};
  p.setTarget(&partner);
}

// This is where trades start and end. A player not yet trading enters once a living partner
// exists; a trading player stays only while both live and the link holds. Each call cleans up its
// own player only, and the partner follows when its state is evaluated.
std::optional<std::string> TradeService::StateOf(ServerPlayer& p) {
  ServerPlayer* partner = partnerOf(p);
  if (p.state() == "TRADING") {
    if (p.health() > 0 && partner != nullptr && partner->health() > 0) return std::string("TRADING");
    // Over: cancelled, settled, abandoned, the partner gone or dead.
    endBoth(p, partner);
    TradeCleanup(p);
    return std::nullopt;
  }
  if (partner == nullptr || p.health() <= 0 || partner->health() <= 0) return std::nullopt;
  begin(p, *partner);
  return std::string("TRADING");
}

// Clearing the partner's request is enough to end its side, as its next StateOf finds no partner.
// Erasing the entry also drops the remembered items and the throttle time.
void TradeService::PlayerLeft(ServerPlayer& p) {
  if (ServerPlayer* partner = partnerOf(p)) partner->tradeRequestFrom.set(0);
  TradeCleanup(p);
  offered_.erase(p.id.get());
}

}  // namespace tessera
