#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "player/ItemSlotView.hpp"

namespace tessera {

class Button;
class GameObject;
class InputField;
class Scene;
class Text;

// Putting a stack up at the auction house: the own inventory to choose it from, the asking price
// in gold, silver and bronze (kept within 10 ... 500000000), Sell for the server's quote, and the
// quote's confirmation with the price and the price with tax. The confirmation sends the quoted
// price; the server works the tax out again.
class UIAuctionHouseSell : public Component {
 public:
  static constexpr std::int64_t kMinPrice = 10;
  static constexpr std::int64_t kMaxPrice = 500000000;
  static constexpr int kColumns = 8;
  static constexpr int kSlots = 24;
  enum class Edit { GoldPlus, GoldMinus, SilverPlus, SilverMinus, BronzePlus, BronzeMinus };

  static UIAuctionHouseSell& Create(Scene& scene);

  static std::int64_t Clamp(std::int64_t price);
  static std::int64_t Apply(std::int64_t price, Edit edit);
  // The price from the three texts (non-numbers count as 0), clamped.
  static std::int64_t FromParts(const std::string& gold, const std::string& silver, const std::string& bronze);

  void Open();
  void Close();
  bool isOpen() const;
  void Change(Edit edit);
  void GoldTyped();
  void Choose(std::int32_t inventoryIndex);
  void Sell();
  void ShowQuote(std::int32_t index, std::uint32_t price, std::uint32_t priceWithTax);
  void ConfirmQuote();
  std::int64_t price() const { return price_; }
  std::int32_t chosen() const { return chosen_; }

  Ref<GameObject> window;
  Ref<InputField> goldField;
  Ref<Text> silverText;
  Ref<Text> bronzeText;
  std::vector<ItemSlotView> slots;
  ItemSlotView preview;
  Ref<GameObject> quote;
  Ref<Text> quoteText;

 protected:
  void Update() override;

 private:
  void ShowPrice();
  std::int64_t price_ = kMinPrice;
  std::int32_t chosen_ = -1;
  std::int32_t quotedIndex_ = -1;
  std::uint32_t quotedPrice_ = 0;
};

}  // namespace tessera
