/*
 * Builds the item windows under one canvas, wires them to each other, and then handles their
 * buttons and keys frame by frame. Create makes the chooser, the potion slots and the item card
 * first, because the later windows are handed references to them. Update shows the quick slots and
 * buttons while there is a local player, then passes key presses on to the windows unless a text
 * field has the focus.
 */
#include "player/InventoryWindows.hpp"

#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/InputField.hpp"
#include "engine/Scene.hpp"
#include "player/Player.hpp"
#include "player/PlayerRegistry.hpp"
#include "player/UIEquipment.hpp"
#include "player/UIEquipmentInspect.hpp"
#include "player/UIInspect.hpp"
#include "player/UIInventory.hpp"
#include "player/UIInventoryPopup.hpp"
#include "player/UIInventoryPopupSplit.hpp"
#include "player/UIPotionSlot.hpp"
#include "player/UIWidgets.hpp"

namespace tessera {

// The inspect window must already be in the scene with its panel, since its gear button is
// attached here and not looked for again.
InventoryWindows& InventoryWindows::Create(Scene& scene) {
  GameObject& canvas = scene.CreateObject("ItemWindows");
  auto& w = canvas.AddComponent<InventoryWindows>();
  w.chooser = Ref<UIInventoryPopupSplit>(&UIInventoryPopupSplit::Create(canvas));
  w.healthPotion = Ref<UIPotionSlot>(&UIPotionSlot::Create(canvas, false));
  w.manaPotion = Ref<UIPotionSlot>(&UIPotionSlot::Create(canvas, true));
  UIInventoryPopup& popup = UIInventoryPopup::Create(canvas);
  popup.chooser = w.chooser;
  popup.healthSlot = w.healthPotion;
  popup.manaSlot = w.manaPotion;
  w.popup = Ref<UIInventoryPopup>(&popup);
  UIInventory& inventory = UIInventory::Create(canvas);
  inventory.popup = w.popup;
  inventory.chooser = w.chooser;
  w.inventory = Ref<UIInventory>(&inventory);
  UIEquipment& equipment = UIEquipment::Create(canvas);
  equipment.popup = w.popup;
  w.equipment = Ref<UIEquipment>(&equipment);
  UIEquipmentInspect& inspect = UIEquipmentInspect::Create(canvas);
  inspect.popup = w.popup;
  w.equipmentInspect = Ref<UIEquipmentInspect>(&inspect);
  // Beside the inspect window's close button.
  for (UIInspect* window : scene.FindObjectsOfType<UIInspect>()) {
    // The first inspect window that has a panel gets the button. When there is none,
    // inspectGearButton stays unset and Update passes over it.
    if (!window->panel) continue;
    w.inspectGearButton = Ref<Button>(&UIWidgets::ButtonChild(scene, "Gear", window->panel->transform(), {224.0f, 8.0f},
                                                              {64.0f, 48.0f}, "Gear", [&inspect] { inspect.Open(); }));
    break;
  }
  // The click handlers refer to the window objects themselves, not to a Ref, so those windows must
  // live as long as their buttons.
  w.inventoryButton = Ref<Button>(&UIWidgets::ButtonChild(scene, "InventoryButton", canvas.transform(), {118.0f, 10.0f},
                                                          {56.0f, 48.0f}, "Bag", [&inventory] { inventory.Toggle(); }));
  w.equipmentButton = Ref<Button>(&UIWidgets::ButtonChild(scene, "EquipmentButton", canvas.transform(), {180.0f, 10.0f},
                                                          {56.0f, 48.0f}, "Gear", [&equipment] { equipment.Toggle(); }));
  return w;
}

// Keys typed into a text field (the chat) open no window.
bool InventoryWindows::typing() const {
  for (const InputField* field : scene().FindObjectsOfType<InputField>()) {
    if (field->isFocused()) return true;
  }
  return false;
}

void InventoryWindows::Update() {
  const bool inWorld = Player::localPlayer() != nullptr;
  for (Component* c : {static_cast<Component*>(healthPotion.get()), static_cast<Component*>(manaPotion.get()),
                       static_cast<Component*>(inventoryButton.get()), static_cast<Component*>(equipmentButton.get())}) {
    // The comparison with activeSelf keeps SetActive to the frames where the state really changes.
    if (c != nullptr && c->gameObject().activeSelf() != inWorld) c->gameObject().SetActive(inWorld);
  }
  if (Button* gear = inspectGearButton.get()) {
    // Another player's gear only: the own is in the equipment window.
    const Player* inspected = PlayerRegistry::of(game()).inspectedPlayer.get();
    const bool other = inWorld && inspected != nullptr && inspected != Player::localPlayer();
    if (gear->gameObject().activeSelf() != other) gear->gameObject().SetActive(other);
  }
  // This return comes after the visibility changes, so that the buttons still disappear when the
  // local player is gone. The text fields are searched only while in the world.
  if (!inWorld || typing()) return;
  const Input& input = Input::of(game());
  if (input.GetKeyDown(inventoryKey) && inventory) inventory->Toggle();
  if (input.GetKeyDown(equipmentKey) && equipment) equipment->Toggle();
}

}  // namespace tessera
