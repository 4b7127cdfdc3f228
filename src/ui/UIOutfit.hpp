#pragma once

#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Button;
class GameObject;
class Image;
class Player;
class PlayerViewer;
class Scene;
class Text;
class UIBuyOutfit;
class VisualEquipmentItem;

// The outfit pieces of one category for the current class, ten to a page: an owned piece is
// worn with a press, one on sale opens the purchase window (which asks before it buys), the
// worn one says so. A press on a picture tries the piece on the preview beside the list.
class UIOutfit : public Component {
 public:
  struct Entry {
    Ref<GameObject> root;
    Ref<Button> picture;
    Ref<Image> icon;
    Ref<Text> name;
    Ref<Button> action;
  };

  static UIOutfit& Create(Scene& scene, const std::string& category, const std::string& title);

  std::string category;

  void Open();
  void Close();
  bool isOpen() const;
  void PageLeft();
  void PageRight();
  int page() const { return page_; }
  int pages() const;
  // The pieces listed now, in order.
  const std::vector<const VisualEquipmentItem*>& pieces() const { return pieces_; }
  // Presses the action button of the listed piece at `index` (all pages).
  void Act(int index);
  void TryOn(int index);
  const Entry& entry(int onPage) const { return entries_.at(static_cast<std::size_t>(onPage)); }

  Ref<GameObject> window;
  Ref<PlayerViewer> preview;
  Ref<Button> leftArrow;
  Ref<Button> rightArrow;
  Ref<Text> pageText;
  Ref<Text> gems;
  Ref<UIBuyOutfit> buyWindow;

 protected:
  void Update() override;
  // The pieces this window lists for the player's class.
  virtual std::vector<const VisualEquipmentItem*> List(const Player& player, int classIndex) const;
  static void Build(UIOutfit& ui, Scene& scene, GameObject& holder, const std::string& title);

 private:
  void Refresh(const Player& player);
  std::vector<const VisualEquipmentItem*> pieces_;
  std::vector<Entry> entries_;
  int page_ = 0;
  int shownClass_ = -1;
  std::size_t shownWorn_ = static_cast<std::size_t>(-1);
  std::size_t shownOwned_ = static_cast<std::size_t>(-1);
  std::int64_t shownCoins_ = -1;
  int shownPage_ = -1;
};

// The weapon looks of the current class (sword, bow, wand or mace): buy, wear, or take off the
// worn one.
class UIOutfitWeapon : public UIOutfit {
 public:
  static UIOutfitWeapon& Create(Scene& scene);

 protected:
  std::vector<const VisualEquipmentItem*> List(const Player& player, int classIndex) const override;
};

}  // namespace tessera
