#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Vector2.hpp"

namespace tessera {

// Where a teleporting NPC sends the player.
struct NpcDestination {
  std::string name;
  Vector2 position;
};

// One bundle of a shop: the item's entry name and how many come in it.
struct NpcSaleEntry {
  std::string item;
  std::int32_t amount = 1;
};

// What an NPC offers, as the interaction reads it; the NPC's content fills it.
struct NpcServices {
  bool sellsItems = false;
  std::vector<NpcSaleEntry> saleItems;
  bool craftManagement = false;
  bool bank = false;
  bool craft = false;
  bool serverList = false;
  std::optional<std::int32_t> merchantPlace;
  bool rename = false;
  std::uint8_t grade = 0;
  bool pvp = false;
  bool patreon = false;
  std::vector<std::string> patreonList;
  bool guild = false;
  std::int32_t SmithRecyclelvlMin = 0;
  std::int32_t SmithRecyclelvlMax = 0;
  std::int32_t SmithUpdatelvlMin = 0;
  std::int32_t SmithUpdatelvlMax = 0;
  std::optional<NpcDestination> teleportTo;
  bool delivery = false;
  bool auctionhouse = false;
};

}  // namespace tessera
