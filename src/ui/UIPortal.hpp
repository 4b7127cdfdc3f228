#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

class Button;
class EnableLevelMin;
class GameObject;
class Scene;
class Teleporter;
class Text;

// The panel that opens beside a portal that asks for a level: the portal's name and a button
// that walks onto it, blocked with the level it asks for while the player is below it. The
// server refuses such a player anyway; the panel says so before the walk.
class UIPortal : public Component {
 public:
  static constexpr float kReach = 2.5f;  // world units from the portal's nearest cell

  static UIPortal& Create(Scene& scene);
  // The nearest portal that asks for a level within reach of a point, or none.
  static Teleporter* PortalNear(Scene& scene, Vector2 at);
  static std::string BlockedText(int level) { return "Opens at level " + std::to_string(level); }

  Ref<GameObject> window;
  Ref<Text> title;
  Ref<Text> blockedText;
  Ref<Button> enter;
  Ref<EnableLevelMin> gate;

  Teleporter* shown() const { return shown_.get(); }
  // Walks the local player onto the portal shown.
  void Enter();

 protected:
  void Update() override;

 private:
  void Open(Teleporter& portal);
  void Close();

  Ref<Teleporter> shown_;
};

}  // namespace tessera
