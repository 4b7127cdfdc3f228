#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/social/ChatLimiter.hpp"
#include "server/social/SocialContext.hpp"

namespace tessera {

class Player;

// Who hears what: general chat reaches the players who see the speaker, the server channel
// everyone online, party and guild chat their members (the server checks membership; the
// channel a client names is only a wish), whispers the one player of that name. Every line is
// cut to the chat's length and counted against the speaker's rate.
class ChatRouter {
 public:
  explicit ChatRouter(SocialContext context) : ctx_(context) {}

  void MsgLocal(Player& sender, const std::string& message, std::int32_t channel);
  void MsgLocalCmd(Player& sender, const std::string& text, std::int32_t channel);
  void MsgWhisper(Player& sender, const std::string& name, const std::string& message);
  void Writing(Player& sender, bool isWriting);
  void Forget(Player& player) { limiter_.Forget(playerId(player)); }

  // The announcement routine: one white popup to everyone online, with the trumpet or not.
  void Announce(const std::string& message, bool trumpet);
  // Online players above a level (for ranks).
  std::size_t CountOnlineAbove(std::int32_t level) const;

  // At most this many characters (code points) of a line travel; longer lines are cut.
  static std::string Cut(const std::string& text);
  // What /titles answers: the title the character bears and those it earned.
  static std::string TitlesLine(const Player& player);

 private:
  static std::uint32_t playerId(const Player& p);
  bool Admit(Player& sender);
  std::vector<Player*> Receivers(Player& sender, std::int32_t channel);
  void Deliver(Player& sender, const std::string& message, std::int32_t channel);

  SocialContext ctx_;
  ChatLimiter limiter_;
};

}  // namespace tessera
