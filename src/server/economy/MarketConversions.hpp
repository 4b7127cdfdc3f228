/*
 * Copies item slots field by field between the form used in the world and the stored one, and
 * turns stored deliveries into the form sent to clients.
 */
#pragma once

#include "data/ItemSlot.hpp"
#include "economy/ItemDelivery.hpp"
#include "server/store/CharacterRecord.hpp"

namespace tessera {

// The wire's item slots and the store's, for the market's settlements.
class MarketConversions {
 public:
  static ItemSlot ToSlot(const StoredItemSlot& stored) {
    ItemSlot slot;
    slot.item.hash = stored.itemHash;
    slot.item.level = stored.level;
    slot.item.rarety = stored.rarity;
    // Stored as a yes or no, so any non-zero value comes back as 1.
    slot.item.linked = stored.linked ? 1 : 0;
    slot.item.classAttribution = stored.classAttribution;
    slot.item.sellPrice = stored.sellPrice;
    slot.amount = stored.amount;
    return slot;
  }
  static StoredItemSlot ToStored(const ItemSlot& slot) {
    // Filled by position, so this order must match the fields of StoredItemSlot.
    return {slot.item.hash,    slot.amount, slot.item.level, slot.item.rarety, slot.item.linked != 0,
            slot.item.classAttribution, slot.item.sellPrice};
  }
  static ItemDelivery ToWire(const StoredDelivery& d) { return {ToSlot(d.item), d.gold, d.coins, d.id}; }
};

}  // namespace tessera
