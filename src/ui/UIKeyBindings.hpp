#pragma once

#include <array>
#include <optional>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "ui/KeyBindings.hpp"

namespace tessera {

class GameObject;
class Scene;
class Text;

// The key bindings window: a row per action with its key; a click on the key waits for the
// next key pressed and binds it (Escape while waiting keeps the old key).
class UIKeyBindings : public Component {
 public:
  Ref<GameObject> panel;
  std::array<Ref<Text>, KeyBindings::kActions> keyTexts;

  void Listen(KeyBindings::Action action);
  std::optional<KeyBindings::Action> listening() const { return listening_; }
  static UIKeyBindings& Create(Scene& scene);

 protected:
  void Update() override;

 private:
  std::optional<KeyBindings::Action> listening_;
};

}  // namespace tessera
