#pragma once

#include <string>

namespace tessera {

// Records of the in-app store.

enum class ProductType { Consumable, NonConsumable, Subscription };

struct StoreProductDefinition {
  std::string id;
  ProductType type = ProductType::Consumable;
};

struct StoreProduct {
  std::string id;
  std::string storeSpecificId;
  std::string localizedPrice;  // the store's price text, shown as is
  bool availableToPurchase = true;
};

struct StorePurchase {
  StoreProduct product;
  std::string transactionId;
  std::string receipt;  // handed to the game server, which checks it with the store
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
  PurchasingUnavailable, ExistingPurchasePending, ProductUnavailable, SignatureInvalid,
  UserCancelled, PaymentDeclined, DuplicateTransaction, Unknown,
};
enum class PurchaseProcessingResult { Complete, Pending };

const char* InitializationFailureReasonName(InitializationFailureReason reason);
const char* PurchaseFailureReasonName(PurchaseFailureReason reason);

}  // namespace tessera
