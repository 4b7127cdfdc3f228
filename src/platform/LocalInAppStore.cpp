/*
 * Imitates an app store within the process. Initialize takes the catalogue, InitiatePurchase
 * creates a signed receipt and an entry in pending_, and the listener hears of both only when Poll
 * runs the queued calls. An entry stays pending until the listener answers Complete or
 * ConfirmPendingPurchase names it, and outlives Detach, so a new listener gets it again.
 * VerifyReceipt is the other end: it needs only the receipt and the key, not a store object.
 */
#include "platform/LocalInAppStore.hpp"

#include <nlohmann/json.hpp>

#include "platform/Crypto.hpp"

namespace tessera {
namespace {

using nlohmann::json;

// An empty result stands for no usable key, be it shorter than 32 digits (16 bytes) or not hex.
// Both signing and verifying treat it as a refusal.
std::string rawKey(std::string_view keyHex) {
  Crypto::Bytes bytes;
  if (keyHex.size() < 32 || !Crypto::FromHex(keyHex, bytes)) return {};
  return {bytes.begin(), bytes.end()};
}

// The one layout shared by makeReceipt and VerifyReceipt; a change here makes receipts already
// issued fail. Each field carries its length, as in 11:com.mmo.box, so characters cannot move from
// one field to the next unnoticed.
std::string signedText(std::string_view productId, std::string_view transactionId) {
  std::string text = "local-receipt-v1\n";
  for (std::string_view field : {LocalInAppStore::kStoreName, productId, transactionId}) {
    text += std::to_string(field.size()) + ":" + std::string(field);
  }
  return text;
}

}  // namespace

LocalInAppStore::LocalInAppStore(Options options)
    : options_(std::move(options)), key_(rawKey(options_.receiptKeyHex)) {}

void LocalInAppStore::Initialize(const std::vector<StoreProductDefinition>& products,
                                 StoreListener& listener) {
  listener_ = &listener;
  // A scripted failure is used up by this call. It wins over the test for an empty catalogue, and
  // either leaves the previous products in place.
  std::optional<InitializationFailureReason> failure = nextInitFailure_;
  nextInitFailure_.reset();
  if (!failure && products.empty()) failure = InitializationFailureReason::NoProductsAvailable;
  if (failure) {
    completions_.Post([this, reason = *failure] {
      if (listener_) listener_->OnInitializeFailed(reason);
    });
    return;
  }
  // The catalogue can be searched from here on, but initialized_ turns true only in the queued
  // call, so a purchase started before that Poll fails as unavailable.
  products_.clear();
  for (const auto& definition : products) {
    products_.push_back({definition.id, definition.id, options_.priceText, true});
  }
  completions_.Post([this] {
    initialized_ = true;
    if (listener_) listener_->OnInitialized(products_);
    // Purchases left pending by an earlier listener are offered again.
    std::vector<StorePurchase> unfinished;
    // Works on a copy, because offer and the listener it calls may erase from pending_, which
    // would invalidate the iterator of a loop over the map itself.
    for (const auto& [id, purchase] : pending_) unfinished.push_back(purchase);
    for (const auto& purchase : unfinished) offer(purchase);
  });
}

std::optional<StoreProduct> LocalInAppStore::FindProduct(std::string_view id) const {
  for (const auto& product : products_) {
    if (product.id == id) return product;
  }
  return std::nullopt;
}

void LocalInAppStore::InitiatePurchase(std::string_view productId) {
  const auto product = FindProduct(productId);
  // The first reason found is the one reported, in the order scripted, not initialised, unknown
  // product, no signing key, purchase already open.
  std::optional<PurchaseFailureReason> failure = nextPurchaseFailure_;
  nextPurchaseFailure_.reset();
  if (!failure && !initialized_) failure = PurchaseFailureReason::PurchasingUnavailable;
  if (!failure && !product) failure = PurchaseFailureReason::ProductUnavailable;
  if (!failure && key_.empty()) failure = PurchaseFailureReason::SignatureInvalid;
  if (!failure) {
    for (const auto& [id, purchase] : pending_) {
      // One open purchase per product. A purchase counts from the moment it is started, so a
      // second tap before the next Poll is refused as well.
      if (purchase.product.id == productId) failure = PurchaseFailureReason::ExistingPurchasePending;
    }
  }
  if (failure) {
    // For an unknown id a placeholder is built from the id itself, so the listener still learns
    // which purchase failed.
    const StoreProduct failed = product.value_or(StoreProduct{std::string(productId), std::string(productId), "", false});
    completions_.Post([this, failed, reason = *failure] {
      if (listener_) listener_->OnPurchaseFailed(failed, reason);
    });
    return;
  }
  StorePurchase purchase{*product, Crypto::ToHex(Crypto::RandomBytes(16)), ""};
  purchase.receipt = makeReceipt(purchase.product.id, purchase.transactionId);
  // Must be entered before the queued call runs, since offer drops a transaction that is not in
  // pending_.
  pending_[purchase.transactionId] = purchase;
  completions_.Post([this, purchase] { offer(purchase); });
}

void LocalInAppStore::offer(const StorePurchase& purchase) {
  // Both conditions can change between queueing and delivery, or during a run of offers: the
  // listener may detach or confirm a transaction inside an earlier callback.
  if (!listener_ || !pending_.contains(purchase.transactionId)) return;
  // Any answer but Complete keeps the purchase, and the next successful Initialize offers it
  // again, so a listener can meet the same transaction more than once.
  if (listener_->ProcessPurchase(purchase) == PurchaseProcessingResult::Complete) {
    pending_.erase(purchase.transactionId);
  }
}

void LocalInAppStore::ConfirmPendingPurchase(std::string_view transactionId) {
  // An unknown or already finished id is ignored, so confirming twice does no harm.
  if (const auto it = pending_.find(transactionId); it != pending_.end()) pending_.erase(it);
}

void LocalInAppStore::Detach() {
  // Queued results are dropped, but pending_ is kept: a purchase whose offer is lost here comes
  // back after the next Initialize.
  listener_ = nullptr;
  completions_.Clear();
}

std::size_t LocalInAppStore::Poll() { return completions_.Poll(); }

std::string LocalInAppStore::makeReceipt(const std::string& productId,
                                         const std::string& transactionId) const {
  // The payload signs the field values, not the JSON text, so spacing and the order of the members
  // do not affect verification.
  return json{{"Store", kStoreName},
              {"TransactionID", transactionId},
              {"ProductID", productId},
              {"Payload", Crypto::ToHex(Crypto::HmacSha256(key_, signedText(productId, transactionId)))}}
      .dump();
}

std::optional<LocalInAppStore::VerifiedReceipt> LocalInAppStore::VerifyReceipt(std::string_view receipt,
                                                                               std::string_view keyHex) {
  const std::string key = rawKey(keyHex);
  // The size is checked before parsing, so an oversized receipt costs no parsing work.
  if (key.empty() || receipt.size() > kMaxReceiptBytes) return std::nullopt;
  // With exceptions switched off, bad JSON yields a discarded value, which is not an object and
  // fails the next test.
  const json doc = json::parse(receipt, nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  // A missing member and one that is not a string both come back empty, so get is never called on
  // the wrong type.
  auto text = [&](const char* name) -> std::optional<std::string> {
    const auto it = doc.find(name);
    if (it == doc.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  const auto store = text("Store");
  const auto transaction = text("TransactionID");
  const auto product = text("ProductID");
  const auto payload = text("Payload");
  if (!store || *store != kStoreName || !transaction || transaction->empty() || !product ||
      product->empty() || !payload) {
    return std::nullopt;
  }
  const std::string expected = Crypto::ToHex(Crypto::HmacSha256(key, signedText(*product, *transaction)));
  if (!Crypto::ConstantTimeEquals(expected, *payload)) return std::nullopt;
  // Nothing is recorded here, so the same receipt verifies each time it is presented; the
  // transaction id is what tells a repeat from a new purchase.
  return VerifiedReceipt{*product, *transaction};
}

}  // namespace tessera
