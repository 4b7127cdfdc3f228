#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Game.hpp"

namespace tessera {
class Player;
class Entity;
class NetworkClient;
}

namespace tessera::test {

// A client without screens: its own Game with the world's templates, the sign-in step of the
// game's authenticator, TCP or ENet to a server on loopback, and a record of the server's
// sign-in answers. Ticking it runs one client frame.
class HeadlessClient {
 public:
  struct Options {
    std::string account = "tester";
    std::string token;
    std::string salt = "TesseraLocalSalt";
    std::string version;  // empty: this build's
    bool enet = false;
    // The name it gives a new account's character when the server's lobby asks; empty: the
    // account's. With `answerLobby` false it waits in the lobby (a test sends createCharacter).
    std::string character;
    bool answerLobby = true;
  };

  explicit HeadlessClient(Options options);
  ~HeadlessClient();

  bool connect(std::uint16_t port);
  void disconnect();
  void tick(double seconds = 0.05);

  Game& game() { return *game_; }
  NetworkClient& client();
  Player* player();
  bool inWorld() { return player() != nullptr; }
  // Sends CharacterCreateMsg with this name.
  bool createCharacter(const std::string& name);
  // The monsters this client sees, nearest to its player first.
  std::vector<Entity*> monstersByDistance();

  std::string token;                  // the sign-in token the server issued
  std::vector<std::string> errors;    // ErrorMsg texts
  int clearTokens = 0;
  int lobbies = 0;          // CharacterLobbyMsg received
  int creationsFinished = 0;  // CharacterCreateFinishMsg received
  bool disconnected = false;

 private:
  Options options_;
  std::unique_ptr<Game> game_;
};

// Runs `frame` (ticking everyone) until `done` or the time runs out, sleeping a little between.
bool Eventually(const std::function<bool()>& done, const std::function<void()>& frame, double seconds = 20.0);

}  // namespace tessera::test
