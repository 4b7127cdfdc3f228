#pragma once

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Button;
class GameObject;
class PlayerViewer;
class Scene;
class Text;
class VisualEquipmentItem;

// The purchase of one outfit piece: the player trying it on, its price and the gems held, a
// word when they fall short; buying asks the confirmation first and only then sends the
// command. Back (or the purchase) brings back the window it was opened from.
class UIBuyOutfit : public Component {
 public:
  static UIBuyOutfit& Create(Scene& scene);

  void Open(const VisualEquipmentItem& piece, GameObject* from);
  void Close();
  bool isOpen() const;
  // Asks the confirmation; the confirm sends the purchase.
  void Buy();
  const VisualEquipmentItem* piece() const { return piece_; }

  Ref<GameObject> window;
  Ref<PlayerViewer> preview;
  Ref<Text> title;
  Ref<Text> price;
  Ref<Text> gems;
  Ref<Text> morePrompt;
  Ref<Button> buyButton;

 protected:
  void Update() override;

 private:
  const VisualEquipmentItem* piece_ = nullptr;
  Ref<GameObject> from_;
  std::int64_t shownCoins_ = -1;
};

}  // namespace tessera
