#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Game.hpp"
#include "engine/Ref.hpp"
#include "engine/Vector2.hpp"
#include "server/SignInQueue.hpp"
#include "server/store/CharacterRecord.hpp"

namespace tessera {

class CharacterCommits;
class NetworkAuthenticatorMMO;
class Store;
class NetworkConnection;
class NetworkServer;
class ServerPlayer;
class SignInService;
struct LoginMsg;
struct LoginVerdict;

// Who is signed in on which connection, and their characters: checks sign-ins off the game loop
// (SignInQueue) and carries each decision to the network layer at the next tick, spawns the
// account's character when the client asks for its player, saves it on logout and at every save
// interval, and frees the account for a new sign-in once the connection is gone. An account with
// no character waits in the lobby (CharacterLobbyMsg) until its client names one
// (CharacterCreateMsg); the new character is stored before it enters the world.
class PlayerSessions {
 public:
  // Characters that enter the world per tick: each entry loads from the store and sends the
  // newcomer everything around it, so a crowd that signs in at once enters over a few ticks
  // instead of stalling one.
  static constexpr std::size_t kEntriesPerTick = 8;
  // A lobby's naming attempts: one per this many seconds, the rest dropped.
  static constexpr double kCreateIntervalSeconds = 0.5;
  static constexpr const char* kInvalidCharacterName = "Letters, digits and _ only, at most 16";
  static constexpr const char* kNameTaken = "This name is already taken";

  PlayerSessions(Game& game, SignInService& signIn, Store& store, SignInQueue::Limits limits = {});
  ~PlayerSessions();
  PlayerSessions(const PlayerSessions&) = delete;
  PlayerSessions& operator=(const PlayerSessions&) = delete;

  // Fills the network server's authenticator and hooks.
  void attach(NetworkServer& server);

  // Queues the attempt (Pending) or refuses it at once.
  LoginVerdict check(NetworkConnection& connection, const LoginMsg& message);
  // Decides the attempts checked since the last tick and answers their connections.
  void completeSignIns();
  const SignInQueue& signInQueue() const { return queue_; }
  // Queues the connection's entry; enterQueued() carries it out.
  void addPlayer(NetworkConnection& connection);
  // Enters the next kEntriesPerTick characters asked for (once per tick).
  void enterQueued();
  std::size_t entering() const { return entering_.size(); }
  void disconnected(NetworkConnection& connection);
  // The lobby's answer: makes and stores the character, then enters it; a refused name gets an
  // ErrorMsg that keeps the connection.
  void createCharacter(NetworkConnection& connection, const std::string& name);
  bool inLobby(int connectionId) const;
  // The periodic save: the place and progress of every online character in one transaction;
  // returns how many were saved. What they own was committed when it changed.
  int saveAll(std::int64_t unixNow);
  // The records of everyone online as they stand now: what a save writes.
  std::vector<CharacterRecord> onlineRecords();
  // Every online character whole, in one transaction (the server is stopping).
  int commitAll(std::int64_t unixNow);

  // Lets the account's player go without saving it: another server holds the account now and
  // its save is the one that counts.
  void evict(std::int64_t accountId);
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
    bool evicted = false;
    bool inLobby = false;
    double nextCreate = 0.0;  // game time
  };
  Vector2 startPosition() const;

  LoginVerdict verdictFor(int connectionId, const SignInDecision& decision);
  void enter(NetworkConnection& connection);
  void spawn(NetworkConnection& connection, Session& session, const CharacterRecord& record);
  void refuse(NetworkConnection& connection, const char* text);

  Game& game_;
  SignInService& signIn_;
  Store& store_;
  CharacterCommits& commits_;
  SignInQueue queue_;
  NetworkServer* server_ = nullptr;
  NetworkAuthenticatorMMO* authenticator_ = nullptr;  // owned by the network server
  Game::StageId stage_ = 0;
  std::map<int, Session> sessions_;
  std::deque<int> entering_;  // connection ids, in the order they asked
};

}  // namespace tessera
