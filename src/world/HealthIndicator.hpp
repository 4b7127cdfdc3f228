#pragma once

#include <cstdint>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Entity;
class GameObject;

// The health (and mana) bar over an entity; hidden while its health percentage is 0.
class HealthIndicator : public Component {
 public:
  Ref<Entity> m_Entity;
  Ref<GameObject> m_FillBar;
  Ref<GameObject> m_FillBarMana;  // optional
  Ref<GameObject> m_Panel;
  std::int32_t CacheHealthPct = -1;
  std::int32_t CacheManaPct = -1;

 protected:
  void Update() override;

 private:
  void ShowPanel();
};

}  // namespace tessera
