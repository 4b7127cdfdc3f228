/*
 * Answers whether a trade may start, which slots may be offered and who the partner is, changing
 * nothing itself. CanStartTradeWith puts the question of CanStartTrade to both players. Partner
 * looks the other player up through FindPlayer, then checks that the link runs both ways.
 */
#include "economy/TradeRules.hpp"

#include "data/ScriptableItem.hpp"
#include "engine/Vector2.hpp"
#include "player/Player.hpp"
#include "player/PlayerInventory.hpp"
#include "social/SocialRegistry.hpp"
#include "world/WorldRegistry.hpp"

namespace tessera {

bool TradeRules::CanStartTrade(const Player& p) { return p.health() > 0 && p.state() != "TRADING"; }

bool TradeRules::CanStartTradeWith(const Player& p, const Entity* other) {
  // The cast gives null both for a null entity and for one that is not a player.
  const auto* o = dynamic_cast<const Player*>(other);
  if (o == nullptr || o == &p) return false;
  // A distance of exactly 5.0 is already too far.
  if (Vector2::Distance(p.position2D(), o->position2D()) >= kTradeDistance) return false;
  return CanStartTrade(p) && CanStartTrade(*o);
}

bool TradeRules::IsInventorySlotTradable(const Player& p, std::int32_t index) {
  if (index < 0 || index >= PlayerInventory::UsableSlots(p)) return false;
  const ItemSlot& slot = p.inventory[static_cast<std::size_t>(index)];
  if (slot.amount < 1 || slot.item.linked != 0) return false;
  const ScriptableItem* data = ScriptableItem::Find(slot.item.hash);
  return data != nullptr && data->tradable;
}

bool TradeRules::OfferEditable(const Player& p) { return p.state() == "TRADING" && p.tradeStatus.get() == TradeStatus::Free; }

Player* TradeRules::FindPlayer(Game& game, std::uint32_t id) {
  if (id == 0) return nullptr;
  // A server knows its players through the social registry; a client through the world's.
  if (const auto& find = SocialRegistry::of(game).findPlayer) return find(id);
  return dynamic_cast<Player*>(WorldRegistry::of(game).FindOnlinePlayer(id));
}

Player* TradeRules::Partner(const Player& p) {
  if (p.tradeRequestFrom.get() == 0) return nullptr;
  Player* other = FindPlayer(p.game(), p.tradeRequestFrom.get());
  // If A points at B while B points at C, A has no partner.
  if (other == nullptr || other == &p || other->tradeRequestFrom.get() != p.id.get()) return nullptr;
  return other;
}

}  // namespace tessera
