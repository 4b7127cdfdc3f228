#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Text;

// The PvP mode button: shown only inside a PvP area; it shows the current mode and asks the
// server for the next one.
class UIPvpButton : public Component {
 public:
  Ref<GameObject> panel;
  Ref<Text> label;
  std::vector<std::string> labels{"Peace", "PvP"};  // one per pvpState value
  std::int32_t cachePvpState = -1;

  void Refresh();
  void Press();

 protected:
  void Update() override { Refresh(); }
};

}  // namespace tessera
