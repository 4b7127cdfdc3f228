/*
 * Buys from the local store through a listener that records what it is told. Initialize and
 * InitiatePurchase only queue work; the outcome reaches the listener at a later Poll, in the order
 * of the requests. The listener's answer to ProcessPurchase decides what follows: Complete closes
 * the purchase, Pending keeps it in the store to be offered again after the next initialisation.
 * Receipts are checked with the static VerifyReceipt, which needs no store, just the text and the
 * key.
 */
#include "platform/LocalInAppStore.hpp"

#include <gtest/gtest.h>

#include "platform/Crypto.hpp"

namespace tessera {
namespace {

// Keeps what the store reports so that a test can look at it after Poll. Purchases and failures
// pile up in order, while products and initFailure hold the latest report and are not cleared by a
// later one of the other kind.
struct RecordingListener : StoreListener {
  std::vector<StoreProduct> products;
  std::optional<InitializationFailureReason> initFailure;
  std::vector<StorePurchase> purchases;
  std::vector<std::pair<std::string, PurchaseFailureReason>> failures;
  PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;

  void OnInitialized(const std::vector<StoreProduct>& p) override { products = p; }
  void OnInitializeFailed(InitializationFailureReason r) override { initFailure = r; }
  // Runs inside the store's Poll, so answer must be set before that Poll to have an effect. The
  // purchase is copied and can be inspected after the call has returned.
  PurchaseProcessingResult ProcessPurchase(const StorePurchase& p) override {
    purchases.push_back(p);
    return answer;
  }
  void OnPurchaseFailed(const StoreProduct& p, PurchaseFailureReason r) override {
    failures.emplace_back(p.id, r);
  }
};

// Keeps the order of kGemProductIds, which the test that looks at products[2] depends on.
std::vector<StoreProductDefinition> gemPacks() {
  std::vector<StoreProductDefinition> defs;
  for (auto id : InAppStore::kGemProductIds) defs.push_back({std::string(id), ProductType::Consumable});
  return defs;
}

class LocalInAppStoreTest : public ::testing::Test {
 protected:
  // Returns void because ASSERT_TRUE needs it. A failed assertion leaves this helper only; the
  // calling test goes on.
  void initialize() {
    store_.Initialize(gemPacks(), listener_);
    EXPECT_FALSE(store_.initialized()) << "initialised inside the call";
    store_.Poll();
    ASSERT_TRUE(store_.initialized());
  }
  // Declared above store_, whose initialiser reads it; the other order would pass a string not yet
  // constructed.
  std::string key_ = Crypto::ToHex(Crypto::RandomBytes(32));
  LocalInAppStore store_{{.receiptKeyHex = key_}};
  RecordingListener listener_;
};

TEST_F(LocalInAppStoreTest, PurchaseCompletesAtTheNextPollWithAVerifiableReceipt) {
  initialize();
  ASSERT_EQ(listener_.products.size(), 6u);
  EXPECT_EQ(listener_.products[2].id, "com.mmo.fistful");
  EXPECT_FALSE(listener_.products[0].localizedPrice.empty());
  store_.InitiatePurchase("com.mmo.chest");
  EXPECT_TRUE(listener_.purchases.empty());
  store_.Poll();
  ASSERT_EQ(listener_.purchases.size(), 1u);
  const auto& purchase = listener_.purchases[0];
  EXPECT_EQ(purchase.product.id, "com.mmo.chest");
  // The listener answered Complete, so the store has nothing left to offer again.
  EXPECT_EQ(store_.pendingPurchases(), 0u);

  // The product and transaction are read back out of the receipt itself and must agree with what
  // the listener was told.
  const auto verified = LocalInAppStore::VerifyReceipt(purchase.receipt, key_);
  ASSERT_TRUE(verified);
  EXPECT_EQ(verified->productId, "com.mmo.chest");
  EXPECT_EQ(verified->transactionId, purchase.transactionId);
}

TEST_F(LocalInAppStoreTest, MadeUpOrAlteredReceiptsAreRefused) {
  initialize();
  store_.InitiatePurchase("com.mmo.tiny");
  store_.Poll();
  const std::string receipt = listener_.purchases.at(0).receipt;
  std::string otherProduct = receipt;
  // Both names are 12 characters long, so only the product changes and the JSON stays well formed.
  // Were the name not found, find would give npos and replace would throw, so the test cannot pass
  // on an unaltered receipt.
  otherProduct.replace(otherProduct.find("com.mmo.tiny"), 12, "com.mmo.box!");
  // Texts that must not verify under the right key. They range from plain text that is no JSON,
  // through a missing field and a foreign store name, to one byte more than kMaxReceiptBytes.
  const std::pair<const char*, std::string> cases[] = {
      {"other key", ""},
      {"other product", otherProduct},
      {"not JSON", "receipt"},
      {"no payload", R"({"Store":"LocalStore","TransactionID":"1","ProductID":"com.mmo.gems"})"},
      {"other store", R"({"Store":"X","TransactionID":"1","ProductID":"p","Payload":"00"})"},
      {"too large", std::string(LocalInAppStore::kMaxReceiptBytes + 1, ' ')},
  };
  // The receipt is genuine here and only the key differs, so the refusal comes from the key.
  EXPECT_FALSE(LocalInAppStore::VerifyReceipt(receipt, Crypto::ToHex(Crypto::RandomBytes(32))));
  for (const auto& [name, text] : cases) {
    if (text.empty()) continue;
    EXPECT_FALSE(LocalInAppStore::VerifyReceipt(text, key_)) << name;
  }
  EXPECT_FALSE(LocalInAppStore::VerifyReceipt(receipt, ""));
}

TEST_F(LocalInAppStoreTest, FailuresReachTheListener) {
  store_.Initialize(gemPacks(), listener_);
  // A request made too early is not lost: it turns into a PurchasingUnavailable failure, the first
  // in the list below.
  store_.InitiatePurchase("com.mmo.gems");  // initialisation not yet delivered
  store_.Poll();
  ASSERT_TRUE(store_.initialized());
  store_.InitiatePurchase("com.other");
  // Set between the two requests so that the scripted cancellation falls on the second one, for
  // gems.
  store_.FailNextPurchase(PurchaseFailureReason::UserCancelled);
  store_.InitiatePurchase("com.mmo.gems");
  store_.Poll();
  using R = PurchaseFailureReason;
  // Comparing the whole vector checks the count and the order as well as the reasons.
  EXPECT_EQ(listener_.failures, (std::vector<std::pair<std::string, R>>{
                                    {"com.mmo.gems", R::PurchasingUnavailable},
                                    {"com.other", R::ProductUnavailable},
                                    {"com.mmo.gems", R::UserCancelled}}));
  EXPECT_TRUE(listener_.purchases.empty());
  EXPECT_STREQ(PurchaseFailureReasonName(R::UserCancelled), "UserCancelled");
}

// A failed initialisation leaves the store usable for another try. The second try fails for its
// own reason, an empty product list, and its report replaces the first in initFailure.
TEST_F(LocalInAppStoreTest, InitializationFailure) {
  store_.FailNextInitialization(InitializationFailureReason::AppNotKnown);
  store_.Initialize(gemPacks(), listener_);
  store_.Poll();
  EXPECT_EQ(listener_.initFailure, InitializationFailureReason::AppNotKnown);
  EXPECT_FALSE(store_.initialized());
  store_.Initialize({}, listener_);
  store_.Poll();
  EXPECT_EQ(listener_.initFailure, InitializationFailureReason::NoProductsAvailable);
}

TEST_F(LocalInAppStoreTest, PendingPurchaseIsKeptUntilConfirmedAndOfferedAgain) {
  initialize();
  // Pending means that the goods are not handed out yet, so the store must hold on to the
  // purchase.
  listener_.answer = PurchaseProcessingResult::Pending;
  store_.InitiatePurchase("com.mmo.pouch");
  store_.Poll();
  ASSERT_EQ(store_.pendingPurchases(), 1u);
  // A second purchase of the same product while the first is open is refused, which keeps a player
  // from paying twice for one delivery.
  store_.InitiatePurchase("com.mmo.pouch");
  store_.Poll();
  EXPECT_EQ(listener_.failures.at(0).second, PurchaseFailureReason::ExistingPurchasePending);

  // A new listener (the program started again) gets it once more.
  RecordingListener next;
  // The old listener is detached before the new one takes over. One Poll then both initialises and
  // offers the kept purchase; the equal transaction id shows that it is the old one and no new
  // sale. The new listener answers Complete by default, which closes it.
  store_.Detach();
  store_.Initialize(gemPacks(), next);
  store_.Poll();
  ASSERT_EQ(next.purchases.size(), 1u);
  EXPECT_EQ(next.purchases[0].transactionId, listener_.purchases[0].transactionId);
  EXPECT_EQ(store_.pendingPurchases(), 0u);
}

// The request ends in exactly one SignatureInvalid failure and ProcessPurchase is not called, so
// no goods are given for a purchase without a receipt.
TEST(LocalInAppStore, WithoutAKeyNoReceiptIsMade) {
  LocalInAppStore store({.receiptKeyHex = ""});
  RecordingListener listener;
  store.Initialize(gemPacks(), listener);
  store.Poll();
  store.InitiatePurchase("com.mmo.gems");
  store.Poll();
  EXPECT_TRUE(listener.purchases.empty());
  ASSERT_EQ(listener.failures.size(), 1u);
  EXPECT_EQ(listener.failures[0].second, PurchaseFailureReason::SignatureInvalid);
}

}  // namespace
}  // namespace tessera
