#pragma once

#include "engine/Ref.hpp"

namespace tessera {

class Game;
class UIConfirmation;
class UIPopup;

// The class-wide singletons of the shared windows, one set per Game.
struct UIShared {
  static UIShared& of(Game& game);
  Ref<UIPopup> popup;
  Ref<UIConfirmation> confirmation;
};

}  // namespace tessera
