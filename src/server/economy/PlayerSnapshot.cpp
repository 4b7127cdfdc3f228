/*
 * Copies a player's purse, inventory, equipment, name and purchase memo, and the bank and craft
 * state held in the owner's part, then writes them back in Restore. Construct it before the first
 * change of an exchange. A field that an exchange starts to change has to be added to both the
 * constructor and Restore, or a refused exchange leaves it changed.
 */
#include "server/economy/PlayerSnapshot.hpp"

#include "player/PlayerSyncToOwner.hpp"
#include "server/ServerPlayer.hpp"

namespace tessera {

namespace {

// Makes the list equal to the saved slots: surplus entries go from the end, then each index is
// compared and overwritten, or appended where the list is too short. From 5 entries back to 3,
// indexes 4 and 3 are removed and 0 to 2 are compared.
void restoreList(SyncList<ItemSlot>& list, const std::vector<ItemSlot>& slots) {
  while (list.size() > slots.size()) list.RemoveAt(list.size() - 1);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (i >= list.size()) {
      list.Add(slots[i]);
    } else if (!(list[i] == slots[i]) || list[i].item.hash != slots[i].item.hash || list[i].amount != slots[i].amount) {
      list.Set(i, slots[i]);
    }
  }
}

template <class T, class V>
void restoreVar(T& var, const V& value) {
  if (!(var.get() == value)) var.set(value);
}

}  // namespace

PlayerSnapshot::PlayerSnapshot(ServerPlayer& p)
    : player_(p),
      inventory_(p.inventory.items()),
      equipment_(p.equipment.items()),
      gold_(p.gold()),
      coins_(p.coins.get()),
      merchantSize_(p.inventoryMerchantSize.get()),
      grade_(p.grade.get()),
      name_(p.nameShow.get()),
      purchases_(p.purchases) {
  if (const PlayerSyncToOwner* o = p.syncToOwner()) {
    bank_ = o->inventoryBank.items();
    goldBank_ = o->goldBank.get();
    bankSize_ = o->inventoryBankSize.get();
    dailycoins_ = o->dailycoins.get();
    vipTimer_ = o->VIPTimer.get();
    craftItem_ = o->craftItem.get();
    craftRarity_ = o->craftRarity.get();
    craftLevel_ = o->craftLevel.get();
    craftData0_ = o->craftData0.get();
    craftTimer_ = o->craftTimer.get();
  }
}

void PlayerSnapshot::Restore() const {
  ServerPlayer& p = player_;
  restoreList(p.inventory, inventory_);
  restoreList(p.equipment, equipment_);
  if (p.gold() != gold_) p.setGold(gold_);
  restoreVar(p.coins, coins_);
  restoreVar(p.inventoryMerchantSize, merchantSize_);
  restoreVar(p.grade, grade_);
  restoreVar(p.nameShow, name_);
  p.purchases = purchases_;
  if (PlayerSyncToOwner* o = p.syncToOwner()) {
    restoreList(o->inventoryBank, bank_);
    restoreVar(o->goldBank, goldBank_);
    restoreVar(o->inventoryBankSize, bankSize_);
    restoreVar(o->dailycoins, dailycoins_);
    restoreVar(o->VIPTimer, vipTimer_);
    restoreVar(o->craftItem, craftItem_);
    restoreVar(o->craftRarity, craftRarity_);
    restoreVar(o->craftLevel, craftLevel_);
    restoreVar(o->craftData0, craftData0_);
    restoreVar(o->craftTimer, craftTimer_);
  }
}

}  // namespace tessera
