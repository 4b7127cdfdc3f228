#pragma once

#include <cstddef>

namespace tessera {

class NetworkManagerMMO;
class Scene;
class UIServerList;

// The in-game server list as a window of the game's skin: one button per server the player
// may see, the one played on greyed out. It opens from the Guide (an NPC whose service is the
// server list) and closes by its "X" or by choosing a server.
class ServerListWindow {
 public:
  static constexpr float kWidth = 360.0f;
  static constexpr std::size_t kMaxRows = 6;

  static UIServerList& Build(Scene& scene, NetworkManagerMMO& manager);
  // Sizes the window for this many rows (1 to kMaxRows), its title staying on top.
  static void Fit(UIServerList& list, std::size_t rows);
  // How many servers the list shows to the local player now.
  static std::size_t ListedCount(const UIServerList& list);
};

}  // namespace tessera
