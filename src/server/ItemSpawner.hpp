#pragma once

#include <cstdint>
#include <string>

#include "engine/Cell.hpp"
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class GameObject;

// Keeps an item lying on one cell for anyone to pick up (a key in the forest): once it has been
// taken, the same item lies there again `respawn` seconds later.
class ItemSpawner : public Component {
 public:
  std::string item;
  std::int32_t amount = 1;
  Cell cell;
  double respawn = 60.0;

  GameObject* current() const { return drop_.get(); }

 protected:
  void Start() override;
  void Update() override;

 private:
  void SpawnItem();

  Ref<GameObject> drop_;
  double nextSpawn_ = -1.0;  // network time; below 0 while the item lies there
};

}  // namespace tessera
