#pragma once

#include "engine/Ref.hpp"
#include "player/NpcServices.hpp"

namespace tessera {

class Entity;
class GameObject;
class NpcWindows;
class Player;

// What opens when the player reaches a targeted NPC: the first service the NPC offers, in a
// fixed order of precedence.
class UINpcDialogue {
 public:
  enum class Choice {
    None, Shop, CraftManagement, Bank, Craft, ServerList, MerchantPlace, Rename, NameColor, Pvp, Patreon,
    Guild, Recycle, Upgrade, Teleport, Delivery, AuctionHouse
  };

  static Choice Choose(const NpcServices& npc);

  // Opens the chosen window, or sends the teleport request for a teleporting NPC.
  Choice Show(Player& player, Entity& npc, const NpcServices& services);

  // The teleport button: shown only for an NPC with a destination, with its label.
  static bool TeleportButtonShown(const NpcServices& npc) { return npc.teleportTo.has_value(); }
  static std::string TeleportLabel(const NpcServices& npc);

  NpcWindows* windows = nullptr;
  Ref<GameObject> panel;
};

}  // namespace tessera
