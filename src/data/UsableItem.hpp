#pragma once

#include <cstdint>
#include <string>

#include "data/ScriptableItem.hpp"

namespace tessera {

class ItemUser;

// An item a player can use from the inventory.
class UsableItem : public ScriptableItem {
 public:
  std::int32_t minLevel = 0;
  std::int32_t maxLevel = 0;  // <= 0: no upper bound
  float cooldown = 0.0f;      // seconds
  std::string _cooldownCategory;

  // Items of one category share one cooldown; the default category is the entry's own name.
  const std::string& cooldownCategory() const;

  void Read(ContentReader& reader) override;

  // Level window and cooldown; tells the player why not.
  virtual bool CanUse(ItemUser& player, int inventoryIndex) const;
  // Server: the effect of using inventory slot `inventoryIndex`. The base starts the cooldown.
  virtual void Use(ItemUser& player, int inventoryIndex) const;
  // Client: the server reported a use.
  virtual void OnUsed(ItemUser& player) const;

  // Item refusals: colour (214, 68, 43), routed by the side this runs on.
  static void ShowRefusal(ItemUser& player, const std::string& text);
  static Color RefusalColor() { return Color::FromBytes(214, 68, 43); }
  static Color ChatColor() { return Color::FromBytes(250, 226, 93); }

 protected:
  static bool ValidIndex(ItemUser& player, int inventoryIndex);
  // Takes one copy out of the slot; refreshes the inventory when the slot runs empty.
  static void ConsumeOne(ItemUser& player, int inventoryIndex, bool refreshWhenEmpty = true);
};

}  // namespace tessera
