#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A plain record, as the player's own stall list uses it.
#include "economy/ItemMerchant.hpp"
#include "engine/Ref.hpp"
#include "netcode/NetworkBehaviour.hpp"
#include "netcode/SyncList.hpp"
#include "netcode/SyncVar.hpp"

namespace tessera {

class Scene;
class SpriteRenderer;
class Text;

// A stall place of the world that a player rents for some hours, paid in gems: while rented it
// shows the renter's name and the goods of the renter's stall, which anyone buys through the
// place's NPC. The server fills it (a copy for the eyes: sales settle against the renter's own
// stall entries) and frees it at `finishTime`; every client draws it.
class MerchantPlace : public NetworkBehaviour {
 public:
  static constexpr std::int64_t kGemsPerHour = 2;
  // The rental window's hours: its slider runs over these, the server refuses anything else.
  static constexpr std::int32_t kMinHours = 1;
  static constexpr std::int32_t kMaxHours = 72;
  static constexpr std::size_t kGoodsShown = 4;

  // Replicated, in this order.
  SyncVar<std::int32_t> index{this, 0};
  SyncVar<std::string> namePlayer{this, ""};
  SyncVar<std::uint32_t> playerId{this, 0};
  SyncVar<double> finishTime{this, 0.0};
  SyncList<ItemMerchant> inventoryMerchant{this};

  // Presentation: the place itself, empty or busy, the goods on it, the renter's name above.
  Ref<SpriteRenderer> placeSprite;
  std::string emptySprite = "Objects/StallEmpty";
  std::string busySprite = "Objects/StallBusy";
  std::vector<Ref<SpriteRenderer>> goods;
  Ref<Text> nameText;
  std::string cacheName;

  bool Free() const { return namePlayer.get().empty(); }
  // Server: the place goes to a renter for `timer` seconds of server time, showing `entries`.
  void ChangeMerchantPlayer(std::uint32_t playerId, const std::string& playerName,
                            const std::vector<ItemMerchant>& entries, double timer);
  // The goods of the player's stall, in its order (a player or anything with such a list).
  template <class P>
  void UpdateFromPlayer(const P& player) {
    ShowGoods(player.inventoryMerchant.items());
  }
  void ShowGoods(const std::vector<ItemMerchant>& entries);
  // Server: nobody rents it any more.
  void Release();

  // Price of a rental, in gems.
  static std::int64_t Rent(std::int32_t hours) { return static_cast<std::int64_t>(hours) * kGemsPerHour; }
  // What is left of a rental as "hh:mm:ss", the hours part of a day only.
  static std::string TimeLeft(double seconds);
  static MerchantPlace* Find(Scene& scene, std::int32_t index);
  // The place's template, alike on the server and on every client (the asset id is how a spawn
  // finds it): a counter two cells wide, its goods in a row on it, the renter's name above.
  static constexpr const char* kTemplate = "MerchantPlace";
  static bool RegisterTemplate(Scene& scene);
  // The server's clock, as this side knows it (a client's estimate).
  double serverTime() const;

  // Draws the goods and the name; runs every frame on a client.
  void Refresh();

 protected:
  void Update() override;
};

}  // namespace tessera
