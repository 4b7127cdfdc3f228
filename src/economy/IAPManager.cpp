/*
 * Carries gem purchases from the store to the game server and the server's answer back to the
 * store. Start connects the economy's receipt callback, then asks the store for its products;
 * purchases are refused until OnInitialized has run. ProcessPurchase saves a receipt before
 * sending it, and the receipt stays saved until ReceiptDone removes it. Update sends the saved
 * receipts again when the local player changes, which covers purchases that arrived while there
 * was no player.
 */
#include "economy/IAPManager.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "economy/EconomyRegistry.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Log.hpp"
#include "engine/Preferences.hpp"
#include "engine/Scene.hpp"
#include "platform/InAppStore.hpp"
#include "platform/PlatformServices.hpp"
#include "player/Player.hpp"

namespace tessera {

IAPManager* IAPManager::of(Game& game) { return game.scene().FindObjectOfType<IAPManager>(); }

InAppStore* IAPManager::store() const {
  PlatformServices* services = PlatformServices::Find(game());
  return services != nullptr ? &services->store() : nullptr;
}

void IAPManager::Start() {
  game().log().info("Start");
  EconomyRegistry::of(game()).onReceiptDone = [this](const std::string& id) { ReceiptDone(id); };
  Initialise();
}

// Both the store and the registry callback refer to this object, so both links are cut before it
// goes away.
void IAPManager::OnDestroy() {
  if (InAppStore* s = store()) s->Detach();
  EconomyRegistry::of(game()).onReceiptDone = nullptr;
}

void IAPManager::Initialise() {
  InAppStore* s = store();
  // A request that is running or has succeeded is not repeated. A failure clears initialising_, so
  // a later call can try again.
  if (s == nullptr || initialized_ || initialising_) return;
  initialising_ = true;
  std::vector<StoreProductDefinition> products;
  for (std::string_view id : InAppStore::kGemProductIds) products.push_back({std::string(id), ProductType::Consumable});
  s->Initialize(products, *this);
}

void IAPManager::OnInitialized(const std::vector<StoreProduct>& products) {
  game().log().info("OnInitialized: PASS");
  initialized_ = true;
  initialising_ = false;
  for (const StoreProduct& p : products) packToPrice_[p.id] = p.localizedPrice;
}

void IAPManager::OnInitializeFailed(InitializationFailureReason reason) {
  initialising_ = false;
  game().log().info(std::string("OnInitializeFailed InitializationFailureReason:") + InitializationFailureReasonName(reason));
}

// The number is a position in kGemProductIds, so the order of that list decides what BuyGems (0)
// to BuyChest (5) buy. Without a local player nothing is started.
void IAPManager::BuyPack(int pack) {
  if (Player::localPlayer() == nullptr || pack < 0 || pack >= static_cast<int>(InAppStore::kGemProductIds.size())) return;
  BuyProductID(std::string(InAppStore::kGemProductIds[static_cast<std::size_t>(pack)]));
}

void IAPManager::BuyProductID(const std::string& productId) {
  InAppStore* s = store();
  if (s == nullptr || !initialized_) {
    game().log().info("BuyProductID FAIL. Not initialized.");
    return;
  }
  const auto product = s->FindProduct(productId);
  if (!product || !product->availableToPurchase) {
    game().log().info("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
    return;
  }
  game().log().info("Purchasing product asychronously: '" + productId + "'");
  s->InitiatePurchase(productId);
}

// The receipt waits in the queue until the server is done with it; the store keeps the
// purchase pending meanwhile, so neither a crash here nor a lost connection loses it.
PurchaseProcessingResult IAPManager::ProcessPurchase(const StorePurchase& purchase) {
  game().log().info("BUY PRODUCT = " + purchase.product.id);
  std::vector<Pending> pending = queue();
  // The store may deliver a transaction again while it is pending. A repeat adds no second entry,
  // but its receipt is still sent again below.
  const bool known = std::any_of(pending.begin(), pending.end(), [&](const Pending& p) { return p.transactionId == purchase.transactionId; });
  if (!known) {
    pending.push_back({purchase.transactionId, purchase.receipt});
    save(pending);
  }
  if (Player* p = Player::localPlayer()) p->CmdReceiptFromTransaction(purchase.receipt);
  return PurchaseProcessingResult::Pending;
}

void IAPManager::OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) {
  game().log().info("OnPurchaseFailed: FAIL. Product: '" + product.storeSpecificId +
                    "', PurchaseFailureReason: " + PurchaseFailureReasonName(reason));
}

// The receipt is dropped before the store is told. An id that is not in the queue removes nothing
// but is still confirmed.
void IAPManager::ReceiptDone(const std::string& transactionId) {
  std::vector<Pending> pending = queue();
  std::erase_if(pending, [&](const Pending& p) { return p.transactionId == transactionId; });
  save(pending);
  if (InAppStore* s = store()) s->ConfirmPendingPurchase(transactionId);
}

std::vector<IAPManager::Pending> IAPManager::queue() const {
  std::vector<Pending> out;
  // With exceptions turned off, text that is not JSON parses to a discarded value, which is not an
  // array and so gives an empty queue.
  const nlohmann::json doc = nlohmann::json::parse(game().preferences().GetString(kQueueKey, "[]"), nullptr, false);
  if (!doc.is_array()) return out;
  for (const nlohmann::json& e : doc) {
    // An entry without both strings is skipped, and is gone from the preferences after the next
    // save.
    if (!e.is_object() || !e.contains("id") || !e.contains("receipt") || !e["id"].is_string() || !e["receipt"].is_string()) continue;
    out.push_back({e["id"].get<std::string>(), e["receipt"].get<std::string>()});
  }
  return out;
}

void IAPManager::save(const std::vector<Pending>& pending) {
  nlohmann::json doc = nlohmann::json::array();
  for (const Pending& p : pending) doc.push_back({{"id", p.transactionId}, {"receipt", p.receipt}});
  game().preferences().SetString(kQueueKey, doc.dump());
}

void IAPManager::handIn(Player& player) {
  for (const Pending& p : queue()) player.CmdReceiptFromTransaction(p.receipt);
}

void IAPManager::Update() {
  Player* local = Player::localPlayer();
  if (local != nullptr && local != handedTo_.get()) handIn(*local);
  // Null is remembered too, so a player who leaves and comes back is handed the queue again, while
  // an unchanged player is not sent it each frame.
  handedTo_ = Ref<Player>(local);
}

}  // namespace tessera
