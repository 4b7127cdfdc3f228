#pragma once

#include "engine/Component.hpp"
#include "engine/KeyCode.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Button;
class GameObject;
class Scene;
class UIEquipment;
class UIEquipmentInspect;
class UIInventory;
class UIInventoryPopup;
class UIInventoryPopupSplit;
class UIPotionSlot;

// The item windows of the client, built once into the interface: inventory, equipment, the
// item card, the amount chooser and the two quick potion slots. Keys open the windows (I for
// the inventory, E for the equipment), as do the two buttons beside the quick slots. The
// inspect window gets a button that shows what the inspected player wears.
class InventoryWindows : public Component {
 public:
  static InventoryWindows& Create(Scene& scene);

  KeyCode inventoryKey = KeyCode::I;
  KeyCode equipmentKey = KeyCode::E;

  Ref<UIInventory> inventory;
  Ref<UIEquipment> equipment;
  Ref<UIEquipmentInspect> equipmentInspect;
  Ref<Button> inspectGearButton;
  Ref<UIInventoryPopup> popup;
  Ref<UIInventoryPopupSplit> chooser;
  Ref<UIPotionSlot> healthPotion;
  Ref<UIPotionSlot> manaPotion;
  Ref<Button> inventoryButton;
  Ref<Button> equipmentButton;

 protected:
  void Update() override;

 private:
  bool typing() const;
};

}  // namespace tessera
