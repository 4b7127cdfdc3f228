/*
 * Picks one service from what an NPC offers and starts it. Choose holds the precedence as a chain
 * of tests, and Show maps its result to a call on NpcWindows or, for a teleport, to a command on
 * the player.
 */
#include "player/UINpcDialogue.hpp"

#include "engine/GameObject.hpp"
#include "player/NpcWindows.hpp"
#include "player/Player.hpp"
#include "world/PatreonList.hpp"

namespace tessera {

// The order of the tests is the precedence: an NPC that both sells items and has a bank yields
// Shop, and its bank is not reached from here. A grade of 0 or a smith minimum level of 0 means
// that service is not offered.
UINpcDialogue::Choice UINpcDialogue::Choose(const NpcServices& n) {
  if (n.sellsItems) return Choice::Shop;
  if (n.craftManagement) return Choice::CraftManagement;
  if (n.bank) return Choice::Bank;
  if (n.craft) return Choice::Craft;
  if (n.serverList) return Choice::ServerList;
  if (n.merchantPlace) return Choice::MerchantPlace;
  if (n.rename) return Choice::Rename;
  if (n.grade != 0) return Choice::NameColor;
  if (n.pvp) return Choice::Pvp;
  if (n.patreon) return Choice::Patreon;
  if (n.guild) return Choice::Guild;
  if (n.SmithRecyclelvlMin > 0) return Choice::Recycle;
  if (n.SmithUpdatelvlMin > 0) return Choice::Upgrade;
  if (n.teleportTo) return Choice::Teleport;
  if (n.delivery) return Choice::Delivery;
  if (n.auctionhouse) return Choice::AuctionHouse;
  return Choice::None;
}

UINpcDialogue::Choice UINpcDialogue::Show(Player& player, Entity& npc, const NpcServices& n) {
  const Choice choice = Choose(n);
  // Handled before the windows check because a teleport needs no window and must work without any
  // set.
  if (choice == Choice::Teleport) {
    player.CmdNpcTeleport();
    return choice;
  }
  NpcWindows* w = windows;
  // The caller still learns the choice here, although nothing was opened.
  if (w == nullptr) return choice;
  switch (choice) {
    case Choice::Shop: w->OpenShop(npc); break;
    case Choice::CraftManagement: w->OpenCraftManagement(); break;
    case Choice::Bank: w->OpenBank(); break;
    case Choice::Craft: w->OpenCraft(); break;
    case Choice::ServerList: w->OpenServerList(); break;
    // The dereference holds because Choose returns MerchantPlace only when merchantPlace is set.
    case Choice::MerchantPlace: w->OpenMerchantPlace(*n.merchantPlace); break;
    case Choice::Rename: w->OpenRename(); break;
    case Choice::NameColor: w->OpenNameColor(n.grade); break;
    case Choice::Pvp: w->OpenPvp(); break;
    case Choice::Patreon: {
      // The server's list, as the NPC replicates it; the content's copy only without one.
      const auto* list = npc.GetComponent<PatreonList>();
      w->OpenPatreon(list != nullptr ? list->names() : n.patreonList);
      break;
    }
    case Choice::Guild: w->OpenGuild(); break;
    case Choice::Recycle: w->OpenRecycle(n.SmithRecyclelvlMin, n.SmithRecyclelvlMax); break;
    case Choice::Upgrade: w->OpenUpgrade(n.SmithUpdatelvlMin, n.SmithUpdatelvlMax); break;
    case Choice::Delivery: w->OpenDelivery(); break;
    case Choice::AuctionHouse: w->OpenAuctionHouse(); break;
    // Teleport has already returned above; it is listed so that the switch names each choice.
    case Choice::Teleport:
    case Choice::None: break;
  }
  return choice;
}

std::string UINpcDialogue::TeleportLabel(const NpcServices& npc) {
  return npc.teleportTo ? "Teleport: " + npc.teleportTo->name : "";
}

}  // namespace tessera
