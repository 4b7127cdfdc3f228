#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessera {

class BuffSkill;
class LaunchSpellItem;
class LearnTitleItem;
class PotionXpItem;
class ScrollItem;
class ServerPlayer;
class SummonObjectItem;
class UsableItem;
class VisualEquipmentItem;
struct Vector2;

// The game server's own rules of items and looks, the ones the game code leaves to it:
// dropping, unlocking, deleting every ground item, colours, hues and outfit pieces. Each checks
// the whole command (state, throttle, indexes, amounts, prices computed here) before it changes
// anything, and answers whether something changed so the caller commits it.
class ServerInventory {
 public:
  explicit ServerInventory(ServerPlayer& player) : player_(player) {}

  static constexpr int kStaffLevel = 2;     // moderators and administrators
  static constexpr std::int32_t kHueMax = 360;
  // A return scroll read this near its place (cells) has nowhere to take its reader.
  static constexpr std::int32_t kReturnNear = 2;

  bool DropFromInventory(std::int32_t index, std::int32_t amount);
  bool DropFromEquipment(std::int32_t equipmentIndex);
  // No unlocking is sold on this server: the command is checked and refused.
  bool Unlock(std::int32_t index);
  // Staff only; returns how many ground items went.
  int DeleteGroundItems();
  bool UpdateColor(std::uint8_t which, std::uint8_t paletteIndex);
  bool UpdateHue(const std::string& category, std::int32_t value);
  bool EquipOrBuyVisual(const std::string& name);
  // The item kinds the game server decides: money pays out gold or gems, outfit vouchers
  // teach their pieces (refused when every one is owned already), a bank extension grows the
  // bank, warp and return scrolls carry the player to their place and are used up (a return
  // scroll read with the way back open carries the player back where the last one was read), a spell
  // scroll gives its buffs (to the player, its guild online, every player online) or casts its
  // skill, an experience brew works for a while, a charter gives its title, a kit puts its
  // object on the ground. Nothing for the kinds the item rules carry themselves.
  std::optional<bool> UseServerItem(const UsableItem& item, int index);

  // The body and outfit pieces every character owns: the gender buttons only wear them.
  static bool OwnedByEveryone(std::string_view name);
  // Whether a piece is worn in the way the outfit windows take off (weapons only).
  static bool TakesOff(const VisualEquipmentItem& piece);

 private:
  bool dropSlot(std::int32_t amount, bool fromEquipment, std::int32_t index);
  bool owns(const std::string& name) const;
  void wear(const VisualEquipmentItem& piece);
  void consumeOne(const UsableItem& item, int index);
  void startCooldown(const UsableItem& item);
  void tell(const std::string& text, bool refusal);
  bool leadsSomewhere(const UsableItem& item, Vector2 to);
  void travel(const UsableItem& item, int index, Vector2 to);
  bool warpTo(const UsableItem& item, int index, Vector2 to);
  bool readReturnScroll(const ScrollItem& scroll, int index);
  bool launchSpell(const LaunchSpellItem& spell, int index);
  int shareBuff(const BuffSkill& buff, const std::string& guild);
  bool drinkBrew(const PotionXpItem& brew, int index);
  bool earnTitle(const LearnTitleItem& charter, int index);
  bool summon(const SummonObjectItem& kit, int index);

  ServerPlayer& player_;
};

}  // namespace tessera
