#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/CompletionQueue.hpp"
#include "platform/InAppStore.hpp"

namespace tessera {

// The store of the desktop build and the tests: every product is available at a price text of
// the settings, and a purchase completes at the next Poll with a receipt of this store. The
// receipt is signed with the deployment's identity key so that a game server can tell it from a
// made-up one (VerifyReceipt); with no key, purchases fail.
class LocalInAppStore final : public InAppStore {
 public:
  struct Options {
    std::string receiptKeyHex;           // secret; the shared identity key
    std::string priceText = "0.00 (local store)";
  };

  struct VerifiedReceipt {
    std::string productId;
    std::string transactionId;
  };

  static constexpr std::string_view kStoreName = "LocalStore";
  static constexpr std::size_t kMaxReceiptBytes = 4096;

  explicit LocalInAppStore(Options options);

  // Scripting for tests: applies to the next Initialize or purchase only.
  void FailNextInitialization(InitializationFailureReason reason) { nextInitFailure_ = reason; }
  void FailNextPurchase(PurchaseFailureReason reason) { nextPurchaseFailure_ = reason; }
  std::size_t pendingPurchases() const { return pending_.size(); }

  void Initialize(const std::vector<StoreProductDefinition>& products, StoreListener& listener) override;
  bool initialized() const override { return initialized_; }
  std::optional<StoreProduct> FindProduct(std::string_view id) const override;
  void InitiatePurchase(std::string_view productId) override;
  void ConfirmPendingPurchase(std::string_view transactionId) override;
  void Detach() override;
  std::size_t Poll() override;

  // The receipt's product and transaction when it is a well-formed receipt of this store signed
  // with the key; the caller still refuses a transaction id it has credited before.
  static std::optional<VerifiedReceipt> VerifyReceipt(std::string_view receipt, std::string_view keyHex);

 private:
  std::string makeReceipt(const std::string& productId, const std::string& transactionId) const;
  void offer(const StorePurchase& purchase);

  Options options_;
  std::string key_;
  CompletionQueue completions_;
  StoreListener* listener_ = nullptr;
  bool initialized_ = false;
  std::vector<StoreProduct> products_;
  std::map<std::string, StorePurchase, std::less<>> pending_;  // by transaction id
  std::optional<InitializationFailureReason> nextInitFailure_;
  std::optional<PurchaseFailureReason> nextPurchaseFailure_;
};

}  // namespace tessera
