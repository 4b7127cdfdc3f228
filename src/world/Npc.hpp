#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Ref.hpp"
#include "world/Entity.hpp"
#include "world/ScriptableItemSell.hpp"

namespace tessera {

class GameObject;
class Transform;

// A non-player character. It never fights; what it offers is read from its service settings
// by the NPC interaction (the first matching service opens its window).
class Npc : public Entity {
 public:
  bool isNpc() const override { return true; }
  bool CanAttack(const Entity&) const override { return false; }

  // Services, in the order the interaction tries them.
  std::vector<ScriptableItemSell> saleItems;  // non-empty: a shop
  bool craftManagement = false;
  bool bank = false;
  bool craft = false;
  bool serverList = false;
  Ref<GameObject> merchantPlace;  // the stall this NPC rents out
  bool rename = false;
  std::int32_t grade = 0;  // name-colour tier on sale; 0 = none
  bool pvp = false;
  bool patreon = false;
  bool guild = false;
  std::int32_t SmithRecyclelvlMin = 0;
  std::int32_t SmithRecyclelvlMax = 0;
  std::int32_t SmithUpdatelvlMin = 0;
  std::int32_t SmithUpdatelvlMax = 0;
  Ref<Transform> teleportTo;  // destination; empty = no teleport
  bool delivery = false;
  bool auctionhouse = false;
  bool leaderboard = false;

  // Whether a player standing at `player` reaches the NPC at `npc`: from the NPC's cell or any
  // of the eight around it. The server walks a player who targets a farther NPC to such a cell,
  // and the client opens the NPC's window there, so the two always agree.
  static bool InReach(Vector2 player, Vector2 npc);

  bool sellsItems() const { return !saleItems.empty(); }
  bool hasTeleport() const { return teleportTo.get() != nullptr; }

  static HookSet<Npc>& NpcHooks();

 protected:
  void OnStartServer() override;
  void UpdateClient() override {}
  std::string UpdateServer() override { return state(); }
  void RunHooks(std::string_view prefix) override;
};

}  // namespace tessera
