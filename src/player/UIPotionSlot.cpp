/*
 * Binds a button to a potion name stored per character and keeps its icon, count and enabled state
 * current. Update loads the assignment, counts the held items, checks the cooldown and redraws
 * only on a change. Press relies on the usable_ flag that Update left behind, so a press before
 * the first Update does nothing. Assign writes both the member and the preference.
 */
#include "player/UIPotionSlot.hpp"

#include "data/ScriptableItem.hpp"
#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Image.hpp"
#include "engine/Preferences.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "player/InventoryRules.hpp"
#include "player/Player.hpp"
#include "player/PlayerItemUser.hpp"
#include "player/UIWidgets.hpp"

namespace tessera {

UIPotionSlot& UIPotionSlot::Create(GameObject& canvas, bool mana) {
  Scene& scene = canvas.scene();
  const float s = 48.0f;
  GameObject& root = UIWidgets::Box(scene, mana ? "UIPotionManaSlot" : "UIPotionSlot", &canvas.transform(),
                                    {mana ? 64.0f : 10.0f, 10.0f}, {s, s});
  // The cast gives both branches of the conditional the same base reference type.
  UIPotionSlot& slot = mana ? static_cast<UIPotionSlot&>(root.AddComponent<UIPotionManaSlot>())
                            : root.AddComponent<UIPotionSlot>();
  slot.mana = mana;
  slot.defaultItem = mana ? "PotionMana1" : "Potion1";
  Image& bg = root.AddComponent<Image>();
  bg.sprite = "Ui/Square";
  bg.color = UIWidgets::SlotColor();
  slot.icon = Ref<Image>(&UIWidgets::ImageChild(scene, "Icon", root.transform(), {6.0f, 6.0f}, {s - 12.0f, s - 12.0f}));
  slot.countText = Ref<Text>(&UIWidgets::TextChild(scene, "Count", root.transform(), {3.0f, 2.0f}, {s - 6.0f, 14.0f}, "", 12));
  Button& b = root.AddComponent<Button>();
  b.onClick.AddListener([&slot] { slot.Press(); });
  slot.button = Ref<Button>(&b);
  return slot;
}

// Player 7 gets "_potionSlot_7" or "_potionManaSlot_7", so the two slots never overwrite each
// other's choice.
std::string UIPotionSlot::PreferenceKey(std::uint32_t playerId) const {
  return std::string(mana ? "_potionManaSlot_" : "_potionSlot_") + std::to_string(playerId);
}

void UIPotionSlot::Load(const Player& player) {
  // Update calls this each time, so preferences are read only when the player id changes; a switch
  // of character then picks up that character's own potion.
  if (loaded_ && loadedFor_ == player.id.get()) return;
  loaded_ = true;
  loadedFor_ = player.id.get();
  assigned_ = game().preferences().GetString(PreferenceKey(loadedFor_), defaultItem);
  if (assigned_.empty()) assigned_ = defaultItem;
}

const std::string& UIPotionSlot::assigned() {
  if (const Player* p = Player::localPlayer()) Load(*p);
  return assigned_.empty() ? defaultItem : assigned_;
}

void UIPotionSlot::Assign(const std::string& entryName) {
  const Player* p = Player::localPlayer();
  if (p == nullptr || entryName.empty()) return;
  // Loading first marks this character as loaded, so the next Load returns early and keeps the new
  // name.
  Load(*p);
  assigned_ = entryName;
  game().preferences().SetString(PreferenceKey(p->id.get()), entryName);
  count_ = -1;  // redraw at once
}

void UIPotionSlot::Press() {
  Player* p = Player::localPlayer();
  if (p == nullptr || !usable_) return;
  p->CmdUseInventoryItemByName(assigned());
}

void UIPotionSlot::Update() {
  Player* p = Player::localPlayer();
  if (p == nullptr) return;
  Load(*p);
  const std::string& name = assigned();
  const std::int64_t count = InventoryRules::CountByName(p->inventory.items(), name);
  const bool ready = PlayerItemUser(*p).GetItemCooldown(kCooldownCategory) == 0.0f;
  const bool usable = count > 0 && ready;
  // Compares against what was last drawn; the name is included because another potion may have the
  // same count and state.
  if (count == count_ && usable == usable_ && shownIcon_ == name) return;
  count_ = count;
  usable_ = usable;
  shownIcon_ = name;
  const ScriptableItem* data = ScriptableItem::Find(std::string_view(name));
  icon->sprite = data != nullptr ? data->image : "";
  // Without a sprite the icon is fully transparent; with one it is white when usable and half grey
  // when not.
  icon->color = icon->sprite.empty() ? Color{1.0f, 1.0f, 1.0f, 0.0f} : usable ? Color::white() : Color{0.5f, 0.5f, 0.5f, 0.7f};
  countText->text = count > 0 ? std::to_string(count) : "";
  button->interactable = usable;
}

}  // namespace tessera
