/*
 * Lets NPC interaction code open windows through one abstract interface, without depending on the
 * window classes. Methods receive the values their window needs as arguments, such as a level
 * range or a place, so an implementation need not look up the NPC's services.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessera {

class Entity;

// The windows an NPC opens, one method per kind; each window implements its own.
class NpcWindows {
 public:
  // Virtual, so that deleting an implementation through this interface runs its own destructor.
  virtual ~NpcWindows() = default;
  virtual void OpenShop(Entity& npc) = 0;
  virtual void OpenCraftManagement() = 0;
  virtual void OpenBank() = 0;
  virtual void OpenCraft() = 0;
  virtual void OpenServerList() = 0;
  virtual void OpenMerchantPlace(std::int32_t place) = 0;
  virtual void OpenRename() = 0;
  virtual void OpenNameColor(std::uint8_t grade) = 0;
  virtual void OpenPvp() = 0;
  virtual void OpenPatreon(const std::vector<std::string>& supporters) = 0;
  virtual void OpenGuild() = 0;
  virtual void OpenRecycle(std::int32_t levelMin, std::int32_t levelMax) = 0;
  virtual void OpenUpgrade(std::int32_t levelMin, std::int32_t levelMax) = 0;
  virtual void OpenDelivery() = 0;
  virtual void OpenAuctionHouse() = 0;
};

}  // namespace tessera
