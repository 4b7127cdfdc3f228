/*
 * Builds the widgets of one item slot and keeps them in step with the slot's content. Create must
 * come first, as Show uses most widgets without checking them. Show and ShowEmpty share shown_, a
 * record of what was last displayed, and compare against it to avoid needless writes; code that
 * changes a widget directly bypasses that record.
 */
#include "player/ItemSlotView.hpp"

#include <cmath>

#include "data/ScriptableItem.hpp"
#include "data/UsableItem.hpp"
#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/Image.hpp"
#include "engine/Material.hpp"
#include "engine/Text.hpp"
#include "engine/UISkin.hpp"
#include "player/Player.hpp"
#include "player/PlayerItemUser.hpp"
#include "player/UIWidgets.hpp"
#include "world/ItemDrop.hpp"

namespace tessera {

ItemSlotView ItemSlotView::Create(Scene& scene, Transform& parent, const std::string& name, Vector2 at,
                                  std::function<void()> onClick) {
  ItemSlotView v;
  const float s = UIWidgets::kSlotSize;
  GameObject& root = UIWidgets::Box(scene, name, &parent, at, {s, s});
  Image& bg = root.AddComponent<Image>();
  bg.sprite = "Ui/Square";
  bg.color = UIWidgets::SlotColor();
  v.background = Ref<Image>(&bg);
  Image& icon = UIWidgets::ImageChild(scene, "Icon", root.transform(), {4.0f, 4.0f}, {s - 8.0f, s - 8.0f});
  v.icon = Ref<Image>(&icon);
  Image& shade = UIWidgets::ImageChild(scene, "Cooldown", root.transform(), {0.0f, 0.0f}, {s, s});
  shade.sprite = "Ui/Square";
  shade.color = {0.0f, 0.0f, 0.0f, 0.55f};
  shade.setFillAmount(0.0f);
  v.shade = Ref<Image>(&shade);
  Text& n = UIWidgets::TextChild(scene, "Amount", root.transform(), {2.0f, 1.0f}, {s - 4.0f, 14.0f}, "", 12);
  v.number = Ref<Text>(&n);
  Text& stars = UIWidgets::TextChild(scene, "Rarity", root.transform(), {2.0f, s - 14.0f}, {s - 4.0f, 13.0f}, "", 11);
  stars.align = TextAlign::UpperLeft;
  v.rarity = Ref<Text>(&stars);
  Button& b = root.AddComponent<Button>();
  if (onClick) b.onClick.AddListener(std::move(onClick));
  v.button = Ref<Button>(&b);
  // A fresh record has `empty` false, so this call does not return early and puts the widgets into
  // their empty state.
  v.ShowEmpty();
  return v;
}

std::string ItemSlotView::AmountText(const ItemSlot& slot) {
  return slot.amount >= 2 ? std::to_string(slot.amount) : "";
}

// The dynamic_cast turns both an unknown item and one that cannot be used into null, hence 0. With
// 3 left of a cooldown of 12 the share is 0.25; the clamp holds it at 1 should the category's wait
// exceed this item's own cooldown.
float ItemSlotView::CooldownLeft(Player& player, const ItemSlot& slot) {
  const auto* usable = dynamic_cast<const UsableItem*>(ScriptableItem::Find(slot.item.hash));
  if (usable == nullptr || usable->cooldown <= 0.0f) return 0.0f;
  const float left = PlayerItemUser(player).GetItemCooldown(usable->cooldownCategory());
  return std::clamp(left / usable->cooldown, 0.0f, 1.0f);
}

Color ItemSlotView::BackgroundOf(const Item& item, bool colourBlindSafe) {
  // Rarity 0 has the plain slot colour in both palettes.
  if (item.rarety == 0) return UIWidgets::SlotColor();
  return colourBlindSafe ? UISkin::ColourBlindRarity(item.rarety) : item.getRaretyColor();
}

void ItemSlotView::ShowEmpty(const std::string& placeholder) {
  if (shown_.empty && shown_.number == placeholder) return;
  // The reset also discards the remembered item and sets the cooldown to -1, outside the 0 to 1
  // range, so the next Show writes the shade again.
  shown_ = {};
  shown_.empty = true;
  shown_.number = placeholder;
  if (icon) {
    icon->sprite.clear();
    icon->color = Color{1.0f, 1.0f, 1.0f, 0.0f};  // an image without a picture would be a flat square
  }
  if (background) background->color = UIWidgets::SlotColor();
  if (shade) shade->setFillAmount(0.0f);
  if (rarity) rarity->text.clear();
  if (number) {
    number->text = placeholder;
    number->color = {1.0f, 1.0f, 1.0f, 0.48f};
  }
  if (button) button->interactable = false;
}

void ItemSlotView::Show(const ItemSlot& slot, const std::string& text, float cooldown) {
  const ScriptableItem* data = ScriptableItem::Find(slot.item.hash);
  // An item the catalogue does not know shows a question mark and cannot be pressed.
  if (data == nullptr) {
    ShowEmpty("?");
    return;
  }
  if (shown_.empty || shown_.hash != slot.item.hash || shown_.classAttribution != slot.item.classAttribution) {
    icon->sprite = data->image;
    icon->color = Color::white();
    icon->material().SetFloat("_HsvShift", slot.item.classAttribution * ItemDrop::kHsvShiftPerClass);
  }
  // The palette is read on each call, so switching it recolours the slot even though the item
  // stays the same.
  const bool safe = UISkin::of(background->game()).palette() == UISkin::Palette::ColourBlindSafe;
  if (shown_.empty || shown_.rarety != slot.item.rarety || shown_.safePalette != safe) {
    background->color = BackgroundOf(slot.item, safe);
    if (rarity) rarity->text = UISkin::RarityMark(slot.item.rarety);
  }
  if (shown_.empty || shown_.number != text) {
    number->text = text;
    number->color = Color::white();
  }
  if (std::fabs(shown_.cooldown - cooldown) > 0.001f) shade->setFillAmount(cooldown);
  button->interactable = true;
  // The record is replaced last because the comparisons above need the old one. The values must
  // follow the field order of Shown: the two flags are `empty`, then `safePalette`.
  shown_ = {slot.item.hash, slot.item.rarety, slot.item.classAttribution, text, cooldown, false, safe};
}

}  // namespace tessera
