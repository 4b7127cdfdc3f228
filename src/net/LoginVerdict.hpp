#pragma once

#include <string>
#include <utility>

namespace tessera {

// What the game server decided about one sign-in request.
struct LoginVerdict {
  enum class Kind { Admit, Refuse, ForgetToken, Pending };

  Kind kind = Kind::Refuse;
  std::string account;          // Admit: the account let in, as the server established it
  std::string token;            // Admit: the sign-in token for later reconnections (secret)
  std::string errorText;        // Refuse: shown to the player
  bool causesDisconnect = true; // Refuse: whether the connection is closed after the text
  // Refuse without causesDisconnect: the server closes the connection anyway, while the client,
  // told nothing about its token, keeps it for a later attempt.
  bool closes = false;

  static LoginVerdict Admit(std::string account, std::string token) {
    return {Kind::Admit, std::move(account), std::move(token), {}, false};
  }
  static LoginVerdict Refuse(std::string text, bool disconnect = true) {
    return {Kind::Refuse, {}, {}, std::move(text), disconnect};
  }
  // Not now (too many attempts, a busy server): the text, then the connection closes.
  static LoginVerdict Later(std::string text) { return {Kind::Refuse, {}, {}, std::move(text), false, true}; }
  // The presented sign-in token is unknown or expired: the client forgets it.
  static LoginVerdict ForgetToken() { return {Kind::ForgetToken, {}, {}, {}, true}; }
  // The check goes on elsewhere; its verdict arrives through the authenticator's Complete.
  static LoginVerdict Pending() { return {Kind::Pending, {}, {}, {}, false}; }
};

}  // namespace tessera
