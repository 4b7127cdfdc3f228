#pragma once

#include <string>
#include <utility>

namespace tessera {

// What the game server decided about one sign-in request.
struct LoginVerdict {
  enum class Kind { Admit, Refuse, ForgetToken };

  Kind kind = Kind::Refuse;
  std::string account;          // Admit: the account let in, as the server established it
  std::string token;            // Admit: the sign-in token for later reconnections (secret)
  std::string errorText;        // Refuse: shown to the player
  bool causesDisconnect = true; // Refuse: whether the connection is closed after the text

  static LoginVerdict Admit(std::string account, std::string token) {
    return {Kind::Admit, std::move(account), std::move(token), {}, false};
  }
  static LoginVerdict Refuse(std::string text, bool disconnect = true) {
    return {Kind::Refuse, {}, {}, std::move(text), disconnect};
  }
  // The presented sign-in token is unknown or expired: the client forgets it.
  static LoginVerdict ForgetToken() { return {Kind::ForgetToken, {}, {}, {}, true}; }
};

}  // namespace tessera
