// Feeds arbitrary bytes to the object state reader as a full state (first byte odd) or a
// change state, against an object with variables, references, lists and dictionaries.
#include <cstddef>
#include <cstdint>

#include "FuzzComponents.hpp"
#include "netcode/NetworkObjects.hpp"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Game* game = [] {
    auto* g = new Game(GameOptions{"fuzz"});
    g->log().setEcho(false);
    fuzzing::RegisterFuzzTemplate(*g);
    return g;
  }();
  if (size == 0) return 0;
  Game::Scope scope(*game);
  GameObject& object = game->scene().Instantiate(*game->scene().templates().FindByName("FuzzObject"));
  NetworkReader reader(std::span(data + 1, size - 1), &game->service<NetworkObjects>());
  try {
    object.GetComponent<NetworkIdentity>()->Deserialize(reader, (data[0] & 1) != 0, game->log());
  } catch (const NetworkError&) {
    // Malformed input is expected; it must only fail cleanly.
  }
  game->scene().Destroy(object);
  game->scene().FlushDestroyed();
  game->log().clearCapture();
  return 0;
}
