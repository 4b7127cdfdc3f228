// Clients that send broken bytes are dropped; the server and the others play on.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <random>

#include "HeadlessClient.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/Player.hpp"
#include "server/GameServer.hpp"
#include "server/PlayerSessions.hpp"
#include "server/ServerPlayer.hpp"
#include "server/ServerWorld.hpp"
#include "server/TempDir.hpp"
#include "server/WorldMap.hpp"

using namespace tessera;

namespace {

// A plain TCP socket to the game port that writes whatever bytes a test gives it.
class RawPeer {
 public:
  explicit RawPeer(std::uint16_t port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A refused connection is kept as a flag instead of failing here, so the test decides what it
    // means. The member is set once and does not change when the server later closes the socket;
    // closedByServer answers that.
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
  }
  ~RawPeer() { close(fd_); }
  bool connected() const { return connected_; }
  // MSG_NOSIGNAL matters because the server may already have closed its end: a plain send would
  // then raise SIGPIPE and end the whole test process.
  void send(const std::vector<std::uint8_t>& bytes) { (void)::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  // A frame as the transport reads it: a little-endian uint length, then the bytes.
  static std::vector<std::uint8_t> Frame(std::uint32_t declaredLength, const std::vector<std::uint8_t>& body) {
    // The declared length is written independently of the body's real size, which is what lets a
    // test lie about it: Frame(1000, {1, 2, 3}) yields seven bytes announcing a thousand.
    std::vector<std::uint8_t> out(4);
    std::memcpy(out.data(), &declaredLength, 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }
  // True once the server has closed the socket (end of stream or reset).
  bool closedByServer() {
    pollfd p{fd_, POLLIN, 0};
    // A zero timeout makes this a poll per frame rather than a wait, since the server advances
    // only when the same test loop ticks it.
    if (poll(&p, 1, 0) <= 0) return false;
    std::uint8_t buffer[4096];
    // Bytes the server sent before closing are read first and give n > 0, so the end of stream may
    // show up on a later call. The caller therefore has to ask repeatedly.
    ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

TEST(MalformedInput, BrokenBatchesDropTheirSenderWhileAnotherClientPlaysOn) {
  TempDir dir;
  ServerSettings s = ServerSettings::Defaults();
  s.httpPort = 0;
  s.tcpPort = 0;
  s.enetPort = 0;
  s.databasePath = dir.file("server.db");
  s.sharedSecretsFile = dir.file("secrets.json");
  GameServer server(s);
  server.start();
  test::HeadlessClient player({.account = "steady"});
  ASSERT_TRUE(player.connect(server.tcpPort()));
  // Both sides are stepped by hand, 0.05 s at a time, so the honest client keeps playing during
  // every wait below.
  auto frame = [&] {
    server.tick(0.05);
    player.tick(0.05);
  };
  ASSERT_TRUE(test::Eventually([&] { return player.inWorld(); }, frame));

  // The fixed seed gives the same 200 bytes on every run, so a failure can be reproduced.
  std::mt19937 random(7);
  std::vector<std::uint8_t> garbage(200);
  for (auto& b : garbage) b = static_cast<std::uint8_t>(random());
  // The peers are held here because destroying one closes its socket, and then the disconnect
  // could no longer be credited to the server.
  std::vector<std::unique_ptr<RawPeer>> dropped;
  auto peer = [&](const std::vector<std::uint8_t>& bytes) {
    dropped.push_back(std::make_unique<RawPeer>(server.tcpPort()));
    ASSERT_TRUE(dropped.back()->connected());
    dropped.back()->send(bytes);
  };
  peer(RawPeer::Frame(static_cast<std::uint32_t>(garbage.size()), garbage));          // garbage batch
  // The header announces 4294967280 bytes while three follow. The server has to refuse on the
  // length alone, as waiting for the rest would leave the socket open and fail the check below.
  peer(RawPeer::Frame(0xFFFFFFF0u, {1, 2, 3}));                                        // oversized frame
  peer(RawPeer::Frame(4, {0, 0, 0, 0}));                                               // no timestamp
  peer(RawPeer::Frame(12, {0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0x10, 0x00}));          // unknown message id
  peer(RawPeer::Frame(9, {0, 0, 0, 0, 0, 0, 0, 0, 0x10}));                             // half a message id
  // This peer stays out of the dropped list: it hangs up by itself with 997 bytes still owed, so
  // there is no server disconnect to observe. It tests that the server survives the loss.
  auto truncated = std::make_unique<RawPeer>(server.tcpPort());
  truncated->send(RawPeer::Frame(1000, {1, 2, 3}));  // a frame that never completes, then gone
  truncated.reset();

  // Each is answered by a disconnect.
  ASSERT_TRUE(test::Eventually(
      [&] {
        for (std::size_t i = 0; i < dropped.size(); ++i) {
          if (!dropped[i]->closedByServer()) return false;
        }
        return true;
      },
      frame))
      << "broken senders are disconnected: " << [&] {
           std::string out;
           for (std::size_t i = 0; i < dropped.size(); ++i) out += std::to_string(i) + (dropped[i]->closedByServer() ? " closed " : " open ");
           for (const auto& line : server.game().log().captured()) out += line.text + "\n";
           return out;
         }();

  // Meanwhile the signed-in player walks as before.
  ServerPlayer* sp = NetworkServer::Of(server.game())
                         .spawned()
                         .Find(player.player()->netIdentity()->netId())
                         ->gameObject()
                         .GetComponent<ServerPlayer>();
  Cell here = ServerWorld::cellOf(*sp);
  Cell goal = here;
  // Takes the first direction with a walkable path, two cells away. From (10, 10) the tries are
  // (12, 10), (8, 10), (10, 12) and (10, 8).
  for (Cell d : {Cell{2, 0}, Cell{-2, 0}, Cell{0, 2}, Cell{0, -2}}) {
    Cell g{here.x + d.x, here.y + d.y};
    if (!server.serverWorld().pathFor(*sp, g, false).empty()) {
      goal = g;
      break;
    }
  }
  // Without this check a player walled in on all four sides would pass the walk below without
  // moving.
  ASSERT_FALSE(goal == here);
  {
    Game::Scope scope(player.game());
    player.player()->CmdSetNewDestination(goal.center());
  }
  EXPECT_TRUE(test::Eventually([&] { return Cell::Of(player.player()->position2D()) == goal; }, frame));
  EXPECT_FALSE(player.disconnected);
  EXPECT_EQ(server.sessions().online(), 1u);
}

TEST(MalformedInput, CommandsWithBadArgumentsChangeNothing) {
  TempDir dir;
  ServerSettings s = ServerSettings::Defaults();
  s.httpPort = 0;
  s.tcpPort = 0;
  s.enetPort = 0;
  s.databasePath = dir.file("server.db");
  s.sharedSecretsFile = dir.file("secrets.json");
  GameServer server(s);
  server.start();
  test::HeadlessClient player({.account = "prober"});
  ASSERT_TRUE(player.connect(server.tcpPort()));
  auto frame = [&] {
    server.tick(0.05);
    player.tick(0.05);
  };
  ASSERT_TRUE(test::Eventually([&] { return player.inWorld(); }, frame));
  ServerPlayer* sp = NetworkServer::Of(server.game())
                         .spawned()
                         .Find(player.player()->netIdentity()->netId())
                         ->gameObject()
                         .GetComponent<ServerPlayer>();
  // The position is read from the server's object, the authority that the bad commands must leave
  // untouched.
  Vector2 start = sp->position2D();
  {
    Game::Scope scope(player.game());
    Player& p = *player.player();
    p.CmdSetNewDestination({std::numeric_limits<float>::quiet_NaN(), 1.0f});
    p.CmdSetNewDestination({1.0e9f, -1.0e9f});                 // far outside the map
    p.CmdSetNewDestination(start + Vector2{500.0f, 0.0f});   // beyond the walking range
    p.CmdSetClass(200);                                        // no such class
    p.CmdUseSkill(-5);
    p.CmdUseSkill(1000);
    p.CmdItemPickup(nullptr);
  }
  // Forty frames are two simulated seconds, time enough for a wrongly accepted destination to show
  // as movement. They also carry the test past the throttle before the class switches below.
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_EQ(sp->position2D(), start);
  EXPECT_EQ(sp->currentClass.get(), 0);
  EXPECT_FALSE(player.disconnected);
  // A class switch right after another one falls inside the risky-command throttle.
  {
    Game::Scope scope(player.game());
    player.player()->CmdSetClass(1);
    player.player()->CmdSetClass(2);
  }
  // Five frames make 0.25 s. Class 1 arrives first and is applied; class 2, sent in the same
  // breath, must be dropped and not merely delayed.
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(sp->currentClass.get(), 1);
}

}  // namespace
