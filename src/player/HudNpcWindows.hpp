#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Ref.hpp"
#include "player/NpcWindows.hpp"
#include "world/Entity.hpp"

namespace tessera {

class Game;

// The windows an NPC opens, as the HUD knows them today: each kind opens the window registered
// for it ("shop", "bank", "serverList", ...), and a kind that has no window yet tells the
// player so in a soft popup instead of doing nothing.
class HudNpcWindows : public NpcWindows {
 public:
  explicit HudNpcWindows(Game& game) : game_(game) {}

  // The window of a kind; later windows plug in here.
  void SetOpener(const std::string& kind, std::function<void()> open) { openers_[kind] = std::move(open); }
  const std::string& lastOpened() const { return last_; }
  // The NPC of the last shop opened, and the level bounds of the last smith.
  Entity* lastNpc() const { return npc_.get(); }
  std::int32_t levelMin() const { return levelMin_; }
  std::int32_t levelMax() const { return levelMax_; }
  // The names of the last supporters' list opened.
  const std::vector<std::string>& supporters() const { return supporters_; }
  // The stall place of the last stall NPC.
  std::int32_t merchantPlace() const { return merchantPlace_; }
  // The name-colour tier the last dyer sells.
  std::uint8_t nameColorTier() const { return nameColorTier_; }

  void OpenShop(Entity& npc) override;
  void OpenCraftManagement() override { Open("craftManagement", "The craft management"); }
  void OpenBank() override { Open("bank", "The bank"); }
  void OpenCraft() override;
  void OpenServerList() override { Open("serverList", "The server list"); }
  void OpenMerchantPlace(std::int32_t place) override;
  void OpenRename() override { Open("rename", "Renaming"); }
  void OpenNameColor(std::uint8_t grade) override;
  void OpenPvp() override { Open("pvp", "The PvP office"); }
  void OpenPatreon(const std::vector<std::string>& supporters) override;
  void OpenGuild() override { Open("guild", "The guild office"); }
  void OpenRecycle(std::int32_t levelMin, std::int32_t levelMax) override;
  void OpenUpgrade(std::int32_t levelMin, std::int32_t levelMax) override;
  void OpenDelivery() override { Open("delivery", "The delivery desk"); }
  void OpenAuctionHouse() override { Open("auctionhouse", "The auction house"); }

 private:
  void Open(const std::string& kind, const std::string& what);

  Game& game_;
  std::unordered_map<std::string, std::function<void()>> openers_;
  std::string last_;
  Ref<Entity> npc_;
  std::int32_t levelMin_ = 1;
  std::int32_t levelMax_ = 1000;
  std::vector<std::string> supporters_;
  std::int32_t merchantPlace_ = -1;
  std::uint8_t nameColorTier_ = 1;
};

}  // namespace tessera
