#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "platform/StoreListener.hpp"

namespace tessera {

class InAppStore;
class Player;

// The client's side of the in-app store. A purchase's receipt is kept in a queue (stored in the
// preferences, so it survives the program) and the store is told the purchase is pending,
// until the game server says it is done with that transaction (credited now or before); only
// then is the receipt dropped and the purchase confirmed to the store. The queue is handed in
// whenever a player becomes the local player. One per client, on an object of the scene.
class IAPManager : public Component, public StoreListener {
 public:
  static constexpr const char* kQueueKey = "PendingReceipts";
  static constexpr const char* kLegacyKey = "LastReceipt";

  struct Pending {
    std::string transactionId;
    std::string receipt;
  };

  static IAPManager* of(Game& game);

  void BuyProductID(const std::string& productId);
  void BuyGems() { BuyPack(0); }
  void BuyTiny() { BuyPack(1); }
  void BuyFistfull() { BuyPack(2); }
  void BuyPouch() { BuyPack(3); }
  void BuyBox() { BuyPack(4); }
  void BuyChest() { BuyPack(5); }

  // The server is done with the transaction: forget its receipt, confirm it to the store.
  void ReceiptDone(const std::string& transactionId);
  std::vector<Pending> queue() const;
  const std::map<std::string, std::string>& packToPrice() const { return packToPrice_; }
  bool initialized() const { return initialized_; }

  void OnInitialized(const std::vector<StoreProduct>& products) override;
  void OnInitializeFailed(InitializationFailureReason reason) override;
  PurchaseProcessingResult ProcessPurchase(const StorePurchase& purchase) override;
  void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) override;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void BuyPack(int pack);
  void Initialise();
  InAppStore* store() const;
  void save(const std::vector<Pending>& queue);
  void handIn(Player& player);

  std::map<std::string, std::string> packToPrice_;
  bool initialized_ = false;
  bool initialising_ = false;
  Ref<Player> handedTo_;
};

}  // namespace tessera
