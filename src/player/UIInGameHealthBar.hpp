#pragma once

#include <cstdint>

#include "engine/Color32.hpp"
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Entity;

// The small health bar over a character: the `scale` object's horizontal scale is the health
// share. A monster's bar turns red while it is after the local player.
class UIInGameHealthBar : public Component {
 public:
  Ref<GameObject> scale;
  Color32 colorGreen{64, 192, 88, 255};
  Color32 colorRed{220, 52, 40, 255};
  Color32 color{64, 192, 88, 255};  // what the bar is drawn in
  std::int32_t cacheHealth = -1;
  Ref<Entity> entity;

  float fill() const;
  // Dead entities and NPCs show no bar.
  bool shown() const;
  void Refresh();

 protected:
  void Start() override;
  void LateUpdate() override { Refresh(); }
};

}  // namespace tessera
