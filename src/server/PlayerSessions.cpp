/*
 * Takes a connection from sign-in to a character in the world and out again. check() queues the
 * attempt, completeSignIns() turns an admitted one into a session, addPlayer() puts the connection
 * in line, and enterQueued() loads and spawns its character or leaves it in the lobby for
 * createCharacter(). The shared state is sessions_, where an entry lasts from admission until
 * disconnected() erases it. Steps that run later look the connection up again by id, because it
 * may have closed in between. Nothing moves until attach() has installed the hooks and the
 * per-tick stage.
 */
#include "server/PlayerSessions.hpp"

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "net/CharacterCreateFinishMsg.hpp"
#include "net/CharacterCreateMsg.hpp"
#include "net/CharacterLobbyMsg.hpp"
#include "net/ErrorMsg.hpp"
#include "net/LoginMsg.hpp"
#include "net/LoginVerdict.hpp"
#include "net/NetworkAuthenticatorMMO.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/PlayerRegistry.hpp"
#include "server/CharacterCommits.hpp"
#include "server/store/Store.hpp"
#include "server/ServerPlayer.hpp"
#include "server/ServerTemplates.hpp"
#include "server/SignInService.hpp"

namespace tessera {

PlayerSessions::PlayerSessions(Game& game, SignInService& signIn, Store& store, SignInQueue::Limits limits)
    : game_(game),
      signIn_(signIn),
      store_(store),
      commits_(game.emplaceService<CharacterCommits>(game, store, [] { return UnixNow(); })),
      queue_(signIn, limits) {}

PlayerSessions::~PlayerSessions() {
  // The stage's callback holds this, so it must not outlive the object. A stage_ of 0 means
  // attach() never added one.
  if (stage_ != 0) game_.RemoveStage(stage_);
}

std::int64_t PlayerSessions::UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void PlayerSessions::attach(NetworkServer& server) {
  auto auth = std::make_unique<NetworkAuthenticatorMMO>();
  auth->loginCheck = [this](NetworkConnection& c, const LoginMsg& m) { return check(c, m); };
  // The plain pointer is taken before the move below hands ownership to the server;
  // completeSignIns() needs it to answer pending connections.
  authenticator_ = auth.get();
  server_ = &server;
  server.SetAuthenticator(std::move(auth));
  // A second attach() replaces the authenticator and hooks but adds no second stage, which would
  // run both queues twice per tick.
  if (stage_ == 0) {
    stage_ = game_.AddStage(Game::Stage::Receive, [this] {
      completeSignIns();
      enterQueued();
    });
  }
  server.onAddPlayer = [this](NetworkConnection& c) { addPlayer(c); };
  server.onDisconnected = [this](NetworkConnection& c) { disconnected(c); };
  server.RegisterHandler<CharacterCreateMsg>(
      [this](NetworkConnection& c, const CharacterCreateMsg& m) { createCharacter(c, m.name); }, true);
}

LoginVerdict PlayerSessions::check(NetworkConnection& connection, const LoginMsg& message) {
  if (sessions_.count(connection.connectionId()) != 0) return LoginVerdict::Refuse("Already signed in");
  std::string refusal = queue_.submit(connection.connectionId(), connection.address(),
                                      {message.idToken, message.account, message.password, message.version},
                                      game_.clock().unscaledTime(), UnixNow());
  // An empty text means the attempt was queued. The answer is then Pending, and the real verdict
  // follows from completeSignIns().
  if (!refusal.empty()) {
    game_.log().warnf("Sign-in of connection {} from {} refused: {}", connection.connectionId(), connection.address(), refusal);
    return LoginVerdict::Later(refusal);
  }
  return LoginVerdict::Pending();
}

void PlayerSessions::completeSignIns() {
  if (server_ == nullptr || authenticator_ == nullptr) return;
  for (SignInQueue::Finished& f : queue_.collect()) {
    NetworkConnection* c = server_->connection(f.connectionId);
    // A connection gone while its check ran takes nothing from the store.
    if (c == nullptr || c->isClosing() || !authenticator_->isPending(f.connectionId)) continue;
    SignInDecision d = signIn_.decide(f.request, f.check, UnixNow());
    // Every outcome except Admitted is reported to the queue as a failure, ClearToken included.
    if (d.outcome != SignInOutcome::Admitted) queue_.failed(f, game_.clock().unscaledTime());
    // verdictFor() runs before Complete(), so an admitted connection already has its session when
    // the network layer learns of it.
    authenticator_->Complete(*server_, f.connectionId, verdictFor(f.connectionId, d));
  }
}

// More than a translation: the Admitted case also creates the session, so call it once per
// decision. The other outcomes store nothing.
LoginVerdict PlayerSessions::verdictFor(int connectionId, const SignInDecision& d) {
  switch (d.outcome) {
    case SignInOutcome::Admitted:
      sessions_[connectionId] = Session{d.accountId, d.accountName, d.adminLevel, {}};
      return LoginVerdict::Admit(d.accountName, d.token);
    case SignInOutcome::ClearToken:
      return LoginVerdict::ForgetToken();
    case SignInOutcome::Error:
      break;
  }
  return LoginVerdict::Refuse(d.errorText, d.causesDisconnect);
}

Vector2 PlayerSessions::startPosition() const {
  const PlayerRegistry& reg = PlayerRegistry::of(game_);
  // With no start positions registered, a character is given the centre of the default cell.
  return reg.startPositions.empty() ? Cell{}.center() : reg.startPositions.front();
}

void PlayerSessions::addPlayer(NetworkConnection& connection) {
  auto it = sessions_.find(connection.connectionId());
  // Without a session the connection was not admitted, and its request is dropped silently.
  if (it == sessions_.end() || it->second.player) return;  // one character per connection
  // A client that asks repeatedly while waiting keeps its one place in line.
  if (std::find(entering_.begin(), entering_.end(), connection.connectionId()) != entering_.end()) return;
  entering_.push_back(connection.connectionId());
}

void PlayerSessions::enterQueued() {
  // Closed connections count towards the limit as well: with 10 waiting, 8 are taken off this tick
  // and 2 on the next, whether or not they enter.
  for (std::size_t n = 0; n < kEntriesPerTick && !entering_.empty(); ++n) {
    int id = entering_.front();
    entering_.pop_front();
    NetworkConnection* c = server_ != nullptr ? server_->connection(id) : nullptr;
    // A connection gone while it waited takes nothing from the store.
    if (c == nullptr || c->isClosing()) continue;
    enter(*c);
  }
}

void PlayerSessions::enter(NetworkConnection& connection) {
  auto it = sessions_.find(connection.connectionId());
  // Checked again here because an id can be queued twice: createCharacter() adds it without
  // addPlayer()'s duplicate test. The second turn finds the player set and stops.
  if (it == sessions_.end() || it->second.player) return;
  Session& s = it->second;
  std::optional<CharacterRecord> record;
  CharacterStore& characters = store_.characters();
  std::vector<std::int64_t> ids = characters.listForAccount(s.accountId);
  // Only the first listed character is loaded; an account with more of them still enters with that
  // one.
  if (!ids.empty()) record = characters.load(ids.front());
  // Tests the list and not the record: a character that exists but fails to load must end in the
  // error below, not in the lobby where a new one would be made.
  if (ids.empty()) {
    // A new account: nothing enters until the player has named its character.
    s.inLobby = true;
    connection.Send(CharacterLobbyMsg{});
    game_.log().infof("Account {} has no character yet: connection {} waits in the lobby", s.accountId,
                      connection.connectionId());
    return;
  }
  if (!record) {
    game_.log().errorf("The character of account {} could not be read", s.accountId);
    NetworkServer::Of(game_).Disconnect(connection);
    return;
  }
  spawn(connection, s, *record);
}

void PlayerSessions::createCharacter(NetworkConnection& connection, const std::string& name) {
  auto it = sessions_.find(connection.connectionId());
  // Only a connection the lobby holds may name a character, and only one.
  if (it == sessions_.end() || !it->second.inLobby || it->second.player) return;
  Session& s = it->second;
  const double now = game_.clock().unscaledTime();
  if (now < s.nextCreate) return;
  // Set before the name is checked, so refused names use up the interval too. After an attempt at
  // 10.0 one at 10.3 is dropped without an answer, and one at 10.5 is heard.
  s.nextCreate = now + kCreateIntervalSeconds;
  if (!CharacterStore::IsAllowedName(name)) return refuse(connection, kInvalidCharacterName);
  std::optional<CharacterRecord> record = store_.characters().create(s.accountId, name, UnixNow());
  if (!record) return refuse(connection, kNameTaken);
  // Cleared as soon as the character is stored, so another naming message that arrives before the
  // entry is ignored.
  s.inLobby = false;
  game_.log().infof("Account {} created the character {}", s.accountId, record->name);
  connection.Send(CharacterCreateFinishMsg{});
  // Stored already; it enters with the others asked for, at the pace of the entry queue.
  entering_.push_back(connection.connectionId());
}

void PlayerSessions::refuse(NetworkConnection& connection, const char* text) {
  connection.Send(ErrorMsg{text, false});
}

bool PlayerSessions::inLobby(int connectionId) const {
  auto it = sessions_.find(connectionId);
  return it != sessions_.end() && it->second.inLobby;
}

// The order matters: the record, admin level and commitNow are in place before the object is
// handed to the network server, and onEnter runs after that, so it sees a player who is already
// connected.
void PlayerSessions::spawn(NetworkConnection& connection, Session& s, const CharacterRecord& record) {
  GameObject* object = game_.scene().Instantiate(ServerTemplates::kPlayer);
  if (object == nullptr) return;
  object->setName(record.name);
  ServerPlayer* player = object->GetComponent<ServerPlayer>();
  player->load(record, startPosition());
  // Clamped before the narrowing cast: 300 becomes 255 and -1 becomes 0, where the bare cast would
  // give 44 and 255.
  player->adminLevel.set(static_cast<std::uint8_t>(std::clamp(s.adminLevel, 0, 255)));
  s.player = Ref<ServerPlayer>(player);
  player->commitNow = [this](ServerPlayer& p) {
    if (!commits_.commit(p)) game_.log().errorf("The character {} was not saved", p.nameShow.get());
  };
  NetworkServer::Of(game_).AddPlayerForConnection(connection, *object);
  if (onEnter) onEnter(*player);
  game_.log().infof("{} entered the world at {:.1f},{:.1f}", record.name, player->position2D().x,
                    player->position2D().y);
}

bool PlayerSessions::saveNow(ServerPlayer& player) { return commits_.commit(player); }

// The order is deliberate: onLeave runs first so that its changes to the player are part of the
// commit, and the account is released only after the commit, so a new sign-in cannot load the
// character as it was before.
void PlayerSessions::disconnected(NetworkConnection& connection) {
  auto it = sessions_.find(connection.connectionId());
  if (it == sessions_.end()) return;
  if (ServerPlayer* p = it->second.player.get()) {
    if (onLeave) onLeave(*p);
    // An evicted player is not written, since that would overwrite the save of the server that now
    // holds the account.
    if (!it->second.evicted && !commits_.commit(*p)) {
      game_.log().errorf("The character of account {} was not saved", it->second.accountId);
    }
  }
  // Reached without a character too, so an account that leaves from the lobby or the entry queue
  // is also freed.
  signIn_.release(it->second.accountId);
  sessions_.erase(it);
}

void PlayerSessions::evict(std::int64_t accountId) {
  for (auto& [connectionId, s] : sessions_) {
    if (s.accountId != accountId) continue;
    // Must be set before Disconnect(), because disconnected() reads it to skip the save.
    s.evicted = true;
    NetworkServer& server = NetworkServer::Of(game_);
    if (NetworkConnection* c = server.connection(connectionId)) server.Disconnect(*c);
    // Leaves the loop at once: disconnected() erases the session, and going on from an erased map
    // entry would be invalid.
    return;
  }
}

ServerPlayer* PlayerSessions::playerOf(int connectionId) const {
  auto it = sessions_.find(connectionId);
  // Null both for an unknown connection and for one signed in whose character has not entered yet.
  return it == sessions_.end() ? nullptr : it->second.player.get();
}

std::vector<CharacterRecord> PlayerSessions::onlineRecords() {
  std::vector<CharacterRecord> records;
  for (auto& [id, s] : sessions_) {
    // Sessions still in the lobby or the entry queue have no player and are left out, so this list
    // can be shorter than online().
    if (ServerPlayer* p = s.player.get()) records.push_back(p->record());
  }
  return records;
}

int PlayerSessions::saveAll(std::int64_t unixNow) {
  std::vector<CharacterRecord> records = onlineRecords();
  std::vector<CharacterRecord*> pointers;
  // Pointers are taken only once the vector is complete, as growing it would move the records.
  // They stay valid for the store call because records lives to the end of the function.
  for (CharacterRecord& r : records) pointers.push_back(&r);
  return pointers.empty() ? 0 : store_.characters().saveProgress(pointers, unixNow);
}

int PlayerSessions::commitAll(std::int64_t unixNow) {
  std::vector<CharacterRecord> records = onlineRecords();
  std::vector<CharacterRecord*> pointers;
  for (CharacterRecord& r : records) pointers.push_back(&r);
  // Differs from saveAll() in the store call: saveMany() writes the characters whole, not just
  // place and progress. With nobody online the store is not called.
  return pointers.empty() ? 0 : store_.characters().saveMany(pointers, unixNow);
}

}  // namespace tessera
