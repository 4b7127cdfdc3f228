#pragma once

#include <memory>

#include "player/NpcServiceCatalogue.hpp"

namespace tessera {

class Game;
class HudCanvas;
class HudNpcWindows;
class NetworkManagerMMO;
class UIListPlayer;
class UIServerList;
class UINpcDialogue;

// The window-side services the player's hooks name, built once per client Game: the HUD
// canvas, the client's template decorations, the NPC dialogue with its windows (the server
// list among them) and the NPC services of the content, the list of players under a tap, and
// the zone music. The player
// finds each through its registry; none of them holds game state of its own.
class ClientServices {
 public:
  ClientServices(Game& game, NetworkManagerMMO& manager);
  ~ClientServices();
  ClientServices(const ClientServices&) = delete;
  ClientServices& operator=(const ClientServices&) = delete;

  HudCanvas& hud() { return *hud_; }
  HudNpcWindows& npcWindows() { return *npcWindows_; }
  UIListPlayer& listPlayer() { return *listPlayer_; }
  UIServerList& serverList() { return *serverList_; }
  const NpcServiceCatalogue& npcServices() const { return npcServices_; }

 private:
  void FillHooks(Game& game);

  Game& game_;
  HudCanvas* hud_ = nullptr;
  UIServerList* serverList_ = nullptr;
  NpcServiceCatalogue npcServices_;
  std::unique_ptr<HudNpcWindows> npcWindows_;
  std::unique_ptr<UINpcDialogue> npcDialogue_;
  std::unique_ptr<UIListPlayer> listPlayer_;
};

}  // namespace tessera
