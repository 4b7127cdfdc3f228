#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "economy/ItemAuctionHouse.hpp"
#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "player/ItemSlotView.hpp"

namespace tessera {

class Button;
class GameObject;
class Scene;
class Text;
class UIAuctionHouseSell;

// The auction house's listings, ten to a page, filtered by kind (0 other, 1 equipment, 2 mount).
// A row shows the seller, the item, the time left and the price; choosing it fills the purchase
// slot, and Buy (only while the purse holds the price) asks first. One's own listing can be taken
// back instead. The listings are what the server sent since the window opened.
class UIAuctionHouseBuy : public Component {
 public:
  static constexpr int kRows = 10;
  enum Filter : int { Other = 0, Equipment = 1, Mount = 2 };

  static UIAuctionHouseBuy& Create(Scene& scene);

  void Open();
  void Close();
  bool isOpen() const;
  void SetFilter(int filter);
  void PreviousPage();
  void NextPage();
  void Select(int row);
  void Buy();
  int page() const { return page_; }
  const std::vector<ItemAuctionHouse>& filtered() const { return filtered_; }

  // Filter 0 keeps items without a template or not equipment, 1 equipment; 2 (mount) keeps the
  // previous filtered list as it was.
  static std::vector<ItemAuctionHouse> Apply(const std::vector<ItemAuctionHouse>& all, int filter,
                                             const std::vector<ItemAuctionHouse>& previous);
  static int LastPage(int filtered);  // ceiling(filtered / 10)
  // `secondEnd` - now as two-digit hours (the hours part only) and minutes.
  static std::string TimeLeft(std::uint32_t secondEnd, double now);

  Ref<GameObject> window;
  Ref<Text> pageText;
  struct Row {
    Ref<GameObject> root;
    Ref<Text> owner;
    Ref<Text> name;
    Ref<Text> time;
    Ref<Text> price;
    ItemSlotView slot;
  };
  std::array<Row, kRows> rows;
  ItemSlotView purchaseSlot;
  Ref<Text> purchasePrice;
  Ref<Button> buyButton;
  Ref<Text> buyLabel;
  Ref<UIAuctionHouseSell> sell;

 protected:
  void Update() override;

 private:
  void Refilter();
  void Draw();
  std::vector<ItemAuctionHouse> filtered_;
  int filter_ = 0;
  int page_ = 0;
  std::uint32_t selectedId_ = 0;
};

}  // namespace tessera
