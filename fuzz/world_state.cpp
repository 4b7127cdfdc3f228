// Replicated entity and movement state as a server would send it, read by a client copy that
// then draws a few frames: nothing may crash, hang or read out of bounds, whatever arrives.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/Game.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkError.hpp"
#include "netcode/NetworkReader.hpp"
#include "world/Entity.hpp"
#include "world/MovementManager.hpp"
#include "world/WorldRegistry.hpp"

namespace {

class FuzzEntity : public tessera::Entity {
 public:
  bool isPlayer() const override { return true; }

 protected:
  void UpdateClient() override {}
  std::string UpdateServer() override { return state(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessera;
  if (size == 0) return 0;
  Game game({.name = "fuzz"});
  game.log().setEcho(false);
  Game::Scope scope(game);
  game.setClientActive(true);
  GameObject& object = game.scene().CreateObject("fuzzed");
  auto& entity = object.AddComponent<FuzzEntity>();
  auto& move = object.AddComponent<MovementManager>();
  move.entity = Ref<Entity>(entity);
  entity.movementManager = Ref<MovementManager>(move);
  WorldRegistry::of(game).localPlayer = Ref<Entity>(entity);

  // First byte: which component reads first and whether each state is full.
  const std::uint8_t mode = data[0];
  NetworkReader reader(std::span<const std::uint8_t>(data + 1, size - 1));
  try {
    while (reader.remaining() > 0) {
      bool initial = (mode & 1) != 0 && reader.position() == 0;
      if ((mode & 2) != 0) {
        entity.OnDeserialize(reader, initial);
      }
      move.OnDeserialize(reader, initial);
      game.Frame(0.05);
    }
  } catch (const NetworkError&) {
    // Malformed bytes end the read, as the client drops the connection.
  }
  for (int frame = 0; frame < 4; ++frame) game.Frame(0.05);
  (void)entity.isInlineOfSight(move.nextPosition());
  return 0;
}
