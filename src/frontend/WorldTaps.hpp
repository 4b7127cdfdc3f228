#pragma once

#include <cstddef>

#include "engine/Vector2.hpp"

namespace tessera {

class ClientApp;
class Entity;
class FrontendApp;
class PlayInput;

// Taps on the world as a person makes them: only where the world shows, clear of the windows
// drawn over it, and on what is drawn (a body stands a little above its cell's centre).
class WorldTaps {
 public:
  WorldTaps(ClientApp& client, FrontendApp& app, PlayInput& input) : client_(client), app_(app), input_(input) {}

  // On screen and clear of every top-level widget.
  bool Clickable(Vector2 world) const;
  // A tap on the entity's body when it shows, else on the way towards it; false when no tap fit.
  bool TapBody(const Entity& entity);
  // A tap on the ground at `world`, or on the way towards it.
  bool TapGround(Vector2 world);
  // Reaches an NPC the way a person does: a tap on it makes it the target and the server walks
  // the player next to it, where its window opens; a tap on it again asks once more. An NPC
  // hidden under a window is tapped from a few rows away, where it shows.
  bool ReachNpc(const Entity& npc);

 private:
  bool TapTowards(Vector2 world);

  ClientApp& client_;
  FrontendApp& app_;
  PlayInput& input_;
  std::size_t aside_ = 0;       // the next place to try from which a hidden NPC shows
  bool steppingAside_ = false;  // walking to such a place
};

}  // namespace tessera
