/*
 * Sells slots, renames, VIP time and name colours for gems, and credits gems for verified store
 * receipts. Each purchase checks its own limits, opens an EconomySettlement, takes the gems
 * through spend, changes the player and commits. The settlement has to be opened before spend, or
 * a rollback would restore a balance already reduced. When spend refuses, nothing has changed yet
 * and the method can simply return.
 */
#include "server/economy/GemShop.hpp"

#include <algorithm>

#include "economy/RenameRules.hpp"
#include "engine/Game.hpp"
#include "engine/Log.hpp"
#include "platform/InAppStore.hpp"
#include "platform/LocalInAppStore.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "server/CharacterCommits.hpp"
#include "server/ServerPlayer.hpp"
#include "server/economy/EconomySettlement.hpp"
#include "server/economy/ShopService.hpp"
#include "server/store/CharacterStore.hpp"
#include "world/Npc.hpp"

namespace tessera {

GemShop::GemShop(Game& game, std::string receiptKeyHex) : game_(game), key_(std::move(receiptKeyHex)) {}

const std::vector<ShopAttribute>& GemShop::Packs() {
  // Built once on the first call and shared from then on.
  static const std::vector<ShopAttribute> packs = {
      {std::string(InAppStore::kGemProductIds[0]), 100, 0},  {std::string(InAppStore::kGemProductIds[1]), 550, 0},
      {std::string(InAppStore::kGemProductIds[2]), 1200, 0}, {std::string(InAppStore::kGemProductIds[3]), 2500, 0},
      {std::string(InAppStore::kGemProductIds[4]), 6500, 0}, {std::string(InAppStore::kGemProductIds[5]), 14000, 0}};
  return packs;
}

std::int64_t GemShop::GemsOf(std::string_view productId) {
  for (const ShopAttribute& a : Packs()) {
    if (a.name == productId) return a.amount;
  }
  // Zero stands for an unknown product, which CreditReceipt refuses.
  return 0;
}

bool GemShop::IsPlaceholderName(std::string_view name) { return RenameRules::IsGivenName(name); }

// Takes the gems in the world; the caller commits (and the settlement takes them back on failure).
bool GemShop::spend(ServerPlayer& p, std::int64_t gems) {
  // A price of 0 passes, but a negative one is refused because subtracting it would add gems.
  if (p.health() <= 0 || gems < 0 || p.coins.get() < gems || !p.PassesRiskyThrottle()) return false;
  p.coins.set(p.coins.get() - gems);
  return true;
}

// Raises the size by one and pads the bank list with empty slots until it is at least that long,
// so the new slot exists before the commit.
bool GemShop::BuyBankSlot(ServerPlayer& p) {
  PlayerSyncToOwner* o = p.syncToOwner();
  if (o == nullptr || o->inventoryBankSize.get() >= kMaxBankSize) return false;
  EconomySettlement settlement(game_, {&p});
  if (!spend(p, prices.bankSlot)) return false;
  o->inventoryBankSize.set(o->inventoryBankSize.get() + 1);
  while (o->inventoryBank.size() < static_cast<std::size_t>(o->inventoryBankSize.get())) o->inventoryBank.Add(ItemSlot{});
  return settlement.Commit();
}

bool GemShop::BuyMerchantSlot(ServerPlayer& p) {
  if (p.inventoryMerchantSize.get() >= kMaxMerchantSize) return false;
  EconomySettlement settlement(game_, {&p});
  if (!spend(p, prices.merchantSlot)) return false;
  p.inventoryMerchantSize.set(p.inventoryMerchantSize.get() + 1);
  return settlement.Commit();
}

bool GemShop::BuyRename(ServerPlayer& p) {
  EconomySettlement settlement(game_, {&p});
  if (!spend(p, prices.rename)) return false;
  ++p.purchases.renames;
  return settlement.Commit();
}

// Returns the text to show the player. The checks run from the name itself to the right to change
// it, and a name the server gave needs no paid rename.
std::string GemShop::Rename(ServerPlayer& p, const std::string& newName) {
  if (std::string size = RenameRules::SizeProblem(newName); !size.empty()) return size;
  if (!CharacterStore::IsAllowedName(newName)) return "Letters, digits and _ only";
  if (newName == p.nameShow.get()) return "This is your name already";
  const bool free = IsPlaceholderName(p.nameShow.get());
  if (!free && p.purchases.renames < 1) return "Buy a rename first";
  if (!p.PassesRiskyThrottle()) return "";
  EconomySettlement settlement(game_, {&p});
  // Used up before the commit so that the lower count is stored with the new name; a refusal gives
  // it back.
  if (!free) --p.purchases.renames;
  Settlement s;
  s.renames.push_back({p.characterId(), newName});
  if (!settlement.Commit(std::move(s))) return "This name is taken";
  // The world takes the new name only after the store has accepted it, and the log line comes
  // first so that it still shows the old one.
  game_.log().info(p.nameShow.get() + " is now called " + newName);
  p.nameShow.set(newName);
  p.gameObject().setName(newName);
  return "Your name is now " + newName;
}

// Time is counted from the later of the timer and now. At server time 200, with 100 seconds
// bought, a timer of 500 becomes 600 and an expired one of 150 becomes 300.
bool GemShop::BuyVIP(ServerPlayer& p) {
  PlayerSyncToOwner* o = p.syncToOwner();
  if (o == nullptr) return false;
  EconomySettlement settlement(game_, {&p});
  if (!spend(p, prices.vip)) return false;
  // Bought time adds to what is left.
  o->VIPTimer.set(std::max(o->VIPTimer.get(), p.networkTime()) + prices.vipSeconds);
  return settlement.Commit();
}

// The client only names a tier: the server checks it is one on sale, above the one the player
// has (a colour is never sold twice nor down), and asks its own price. A name-colour NPC the
// player stands at sells its tier only.
bool GemShop::BuyNameColor(ServerPlayer& p, std::uint8_t grade) {
  // These bounds also keep the index into the four prices valid. A player with grade 2 can buy
  // only 3.
  if (grade < 1 || grade > 3 || grade <= p.grade.get()) return false;
  // No target, a target that is not an NPC, or an NPC with grade 0 puts no limit on the tier.
  if (const auto* npc = dynamic_cast<const Npc*>(p.target()); npc != nullptr && npc->grade > 0 && npc->grade != grade) return false;
  EconomySettlement settlement(game_, {&p});
  if (!spend(p, prices.nameColor[grade])) return false;
  p.grade.set(grade);
  return settlement.Commit();
}

bool GemShop::CreditReceipt(ServerPlayer& p, const std::string& receipt, std::string& transactionId) {
  const auto verified = LocalInAppStore::VerifyReceipt(receipt, key_);
  if (!verified) {
    game_.log().warn("A store receipt from " + p.nameShow.get() + " failed its check");
    return false;
  }
  transactionId = verified->transactionId;
  const std::int64_t gems = GemsOf(verified->productId);
  std::int64_t total = 0;
  // The sum is checked for overflow before anything changes, and total is used only when it fits.
  if (gems <= 0 || __builtin_add_overflow(p.coins.get(), gems, &total)) return false;
  EconomySettlement settlement(game_, {&p});
  p.coins.set(total);
  Settlement s;
  // The transaction id travels in the same settlement as the gems, so neither is stored without
  // the other.
  s.receipts.push_back({verified->transactionId, p.characterId(), verified->productId, gems});
  if (!settlement.Commit(std::move(s))) {
    // Only a transaction the store knows is done with: after a failed write the client keeps
    // its receipt and hands it in again.
    CharacterCommits* commits = CharacterCommits::of(game_);
    if (commits != nullptr && commits->receiptCredited(verified->transactionId)) {
      game_.log().warn("Store transaction " + verified->transactionId + " was credited before; refused");
    } else {
      game_.log().error("Store transaction " + verified->transactionId + " could not be credited now; its receipt stays with the client");
      // An empty id tells the caller that the client must keep its receipt.
      transactionId.clear();
    }
    return false;
  }
  game_.log().info(p.nameShow.get() + " bought " + std::to_string(gems) + " gems (" + verified->productId + ")");
  return true;
}

}  // namespace tessera
