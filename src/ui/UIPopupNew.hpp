#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class GameObject;
class Scene;

// The one-time notice: the first time a character enters the world on this device (and the
// terms panel is not in the way) the notice opens, and "<id>_PopupNew" remembers it.
class UIPopupNew : public Component {
 public:
  Ref<GameObject> panel;
  Ref<GameObject> termsPanel;

  static std::string PreferenceKey(std::uint32_t playerId);
  static UIPopupNew& Create(Scene& scene, Ref<GameObject> termsPanel);

 protected:
  void Update() override;
};

}  // namespace tessera
