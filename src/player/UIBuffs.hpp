#pragma once

#include <vector>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Ref.hpp"
#include "player/UIBuffSlot.hpp"

namespace tessera {

// The local player's buff bar: one slot per active buff, in the order the server lists them,
// hidden without a local player. The slots are made with the bar, as many as there are kinds of
// buff to hold at once; the ones beyond the buffs held are hidden.
class UIBuffs : public Component {
 public:
  Ref<GameObject> panel;
  std::vector<Ref<UIBuffSlot>> slots;

  void Refresh();
  // Slots shown at the last refresh.
  std::size_t shown() const { return shown_; }

 protected:
  void Update() override { Refresh(); }

 private:
  std::size_t shown_ = 0;
};

}  // namespace tessera
