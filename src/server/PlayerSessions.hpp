#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/Ref.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

class CharacterStore;
class Game;
class NetworkConnection;
class NetworkServer;
class ServerPlayer;
class SignInService;
struct LoginMsg;
struct LoginVerdict;

// Who is signed in on which connection, and their characters: carries the sign-in decision to
// the network layer, spawns the account's character (loading it, or creating it on first entry)
// when the client asks for its player, saves it on logout and at every save interval, and frees
// the account for a new sign-in once the connection is gone.
class PlayerSessions {
 public:
  PlayerSessions(Game& game, SignInService& signIn, CharacterStore& characters);

  // Fills the network server's authenticator and hooks.
  void attach(NetworkServer& server);

  LoginVerdict check(NetworkConnection& connection, const LoginMsg& message);
  void addPlayer(NetworkConnection& connection);
  void disconnected(NetworkConnection& connection);
  // Saves every online character in one transaction; returns how many were saved.
  int saveAll(std::int64_t unixNow);
  // Writes one character now, for a change that must not wait for the next save.
  bool saveNow(ServerPlayer& player);

  std::size_t online() const { return sessions_.size(); }
  // Told when a character enters the world and when it leaves (before it is saved).
  std::function<void(ServerPlayer&)> onEnter;
  std::function<void(ServerPlayer&)> onLeave;
  ServerPlayer* playerOf(int connectionId) const;

  static std::int64_t UnixNow();

 private:
  struct Session {
    std::int64_t accountId = 0;
    std::string accountName;
    int adminLevel = 0;
    Ref<ServerPlayer> player;
  };
  Vector2 startPosition() const;
  bool saveOne(ServerPlayer& player, std::int64_t unixNow);

  Game& game_;
  SignInService& signIn_;
  CharacterStore& characters_;
  std::map<int, Session> sessions_;
};

}  // namespace tessera
