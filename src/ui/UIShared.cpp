/*
 * Fetches the shared window references that belong to one Game.
 */
#include "ui/UIShared.hpp"

#include "engine/Game.hpp"
#include "ui/UIConfirmation.hpp"
#include "ui/UIPopup.hpp"

namespace tessera {

UIShared& UIShared::of(Game& game) { return game.service<UIShared>(); }

}  // namespace tessera
