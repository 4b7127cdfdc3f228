#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "player/ItemSlotView.hpp"

namespace tessera {

class Button;
class GameObject;
class Scene;
class Text;
class UIInventoryPopup;

// The delivery box: its entries twenty-five to a page. An entry with a stack opens the item card
// with Collect; a gold-only entry opens the gold card (gold, silver, bronze) with Collect. Both
// collect the entry by its id, so an entry that arrived meanwhile is never taken instead.
class UIDelivery : public Component {
 public:
  static constexpr int kPageEntries = 25;
  static constexpr int kColumns = 5;

  static UIDelivery& Create(Scene& scene, UIInventoryPopup* popup);

  void Open();
  void Close();
  bool isOpen() const;
  void PreviousPage();
  void NextPage();
  int page() const { return page_; }
  static int LastPage(int entries);  // ceiling(entries / 25)
  void Press(int shownIndex);
  void CollectGold();

  Ref<GameObject> window;
  Ref<Text> pageText;
  std::vector<ItemSlotView> slots;
  Ref<UIInventoryPopup> popup;
  // The gold card.
  Ref<GameObject> goldCard;
  Ref<Text> goldText;
  Ref<Text> silverText;
  Ref<Text> bronzeText;
  Ref<Text> gemsText;

 protected:
  void Update() override;

 private:
  void Draw();
  int page_ = 0;
  std::int64_t goldCardId_ = 0;
};

// The notice of waiting deliveries: once a second, shown with their count while there are any.
class UIDeliveryNotice : public Component {
 public:
  static UIDeliveryNotice& Create(Scene& scene);

  Ref<GameObject> badge;
  Ref<Text> count;

 protected:
  void Update() override;

 private:
  double next_ = 0.0;
};

}  // namespace tessera
