#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/StoreListener.hpp"
#include "platform/StoreTypes.hpp"

namespace tessera {

// The app store's in-app purchase service. Initialise once with the product catalogue; results
// reach the listener from Poll(), on the main thread. The listener must outlive the store or be
// detached first.
class InAppStore {
 public:
  // The gem packs the shop sells, in the order of its price texts (pack 1 to 6).
  static constexpr std::array<std::string_view, 6> kGemProductIds = {
      "com.mmo.gems", "com.mmo.tiny", "com.mmo.fistful", "com.mmo.pouch", "com.mmo.box", "com.mmo.chest"};

  virtual ~InAppStore() = default;

  virtual void Initialize(const std::vector<StoreProductDefinition>& products, StoreListener& listener) = 0;
  virtual bool initialized() const = 0;
  virtual std::optional<StoreProduct> FindProduct(std::string_view id) const = 0;
  virtual void InitiatePurchase(std::string_view productId) = 0;
  virtual void ConfirmPendingPurchase(std::string_view transactionId) = 0;
  virtual void Detach() = 0;
  virtual std::size_t Poll() = 0;
};

}  // namespace tessera
