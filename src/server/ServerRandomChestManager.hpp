#pragma once

#include "engine/Ref.hpp"
#include "server/WorldObjectSetups.hpp"
#include "world/RandomChestManager.hpp"

namespace tessera {

class Chest;

// Chests that turn up at random points of an area, one at a time: the first when the server
// starts, each next one `timer` seconds after the last was opened and gone; now and then a rare
// one instead. They do not respawn where they stood.
class ServerRandomChestManager : public RandomChestManager {
 public:
  RandomChestSetup setup;

  Chest* current() const { return current_.get(); }
  double nextChestAt() const { return nextChest_; }

 protected:
  void Update() override;

 private:
  void SpawnChest();

  Ref<Chest> current_;
  bool first_ = true;
  bool waiting_ = false;
  double nextChest_ = 0.0;
};

}  // namespace tessera
