// Feeds arbitrary bytes to a client's copies of a monster, a chest, an NPC and a ground item as
// object state (full and change forms), then runs a client frame over whatever arrived: nothing
// may crash, hang or read out of bounds, whatever the server sent.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkError.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkReader.hpp"
#include "world/WorldTemplates.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessera;
  static const bool quiet = [] {
    Log::process().setEcho(false);
    return true;
  }();
  (void)quiet;
  if (size < 1) return 0;
  Game game(GameOptions{"fuzz"});
  Game::Scope scope(game);
  game.setClientActive(true);
  game.log().setEcho(false);
  WorldTemplates::Register(game.scene());
  const char* names[] = {WorldTemplates::kMonster, WorldTemplates::kChest, WorldTemplates::kNpc,
                         WorldTemplates::kItem};
  GameObject* object = game.scene().Instantiate(names[data[0] % 4]);
  const bool initial = (data[0] & 0x10) != 0;
  NetworkReader reader(std::span<const std::uint8_t>(data + 1, size - 1));
  try {
    object->GetComponent<NetworkIdentity>()->Deserialize(reader, initial, game.log());
  } catch (const NetworkError&) {
  }
  game.Frame(0.05);
  game.Frame(0.05);
  return 0;
}
