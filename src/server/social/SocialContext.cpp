/*
 * Gives the social services the game's time and two ways to send a player text, a chat line or a
 * popup.
 */
#include "server/social/SocialContext.hpp"

#include "engine/Game.hpp"
#include "player/Player.hpp"
#include "social/ChatType.hpp"
#include "social/PlayerChat.hpp"

namespace tessera {

double SocialContext::now() const { return game.clock().time(); }

void SocialContext::Tell(Player& player, const std::string& text, std::int32_t channel) const {
  // A player without a PlayerChat component gets no line, and the caller is not told.
  if (PlayerChat* chat = player.GetComponent<PlayerChat>()) {
    chat->TargetMsgCustom("", text, 250, 215, 90, static_cast<ChatType>(channel));
  }
}

void SocialContext::Popup(Player& player, const std::string& text) const {
  player.TargetSoftPopup(214, 68, 43, text);
}

}  // namespace tessera
