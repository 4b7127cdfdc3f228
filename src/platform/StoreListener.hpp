#pragma once

#include <vector>

#include "platform/StoreTypes.hpp"

namespace tessera {

// What the store tells the game, always on the main thread (from InAppStore::Poll).
class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized(const std::vector<StoreProduct>& products) = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
  // Complete: the store forgets the purchase. Pending: it is offered again until
  // ConfirmPendingPurchase, so a receipt the game could not yet hand over is not lost.
  virtual PurchaseProcessingResult ProcessPurchase(const StorePurchase& purchase) = 0;
  virtual void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) = 0;
};

}  // namespace tessera
