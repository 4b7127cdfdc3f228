#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "NetworkTestWorld.hpp"
#include "netcode/TcpClientTransport.hpp"
#include "netcode/TcpServerTransport.hpp"

namespace tessera::test {
namespace {

int RawConnect(std::uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(port);
  inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// True once the server closed the socket (reads drain whatever it sent before).
bool ClosedByServer(int fd) {
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, 0) > 0) {
    char buffer[4096];
    if (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) return true;
  }
  return false;
}

// Two raw peers the default authenticator admits at once: one sends the first bytes of a frame
// and no more, one sends nothing at all. A real client beside them pings and stays.
TEST(IdleTimeout, SignedInPeersHoldingHalfAFrameOrGoneSilentAreDroppedAndAPingingClientStays) {
  NetworkTestWorld world([] { return std::make_unique<TcpServerTransport>(); },
                         [] { return std::make_unique<TcpClientTransport>(); }, 1,
                         [](NetworkServer& s) { s.idleTimeout = 3.0; });
  const std::uint16_t port = world.srv().port();
  int halfFrame = RawConnect(port);
  int silent = RawConnect(port);
  ASSERT_GE(halfFrame, 0);
  ASSERT_GE(silent, 0);
  ASSERT_TRUE(world.TickUntil([&] { return world.srv().connections().size() == 3; }, 400, true));
  const std::uint8_t partial[] = {100, 0, 0, 0, 1, 2, 3};  // a 100-byte frame, 3 bytes of it
  ASSERT_EQ(send(halfFrame, partial, sizeof partial, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof partial));

  world.Tick(40);  // 2 s of server time: within the timeout
  EXPECT_FALSE(ClosedByServer(halfFrame));
  EXPECT_EQ(world.srv().connections().size(), 3u);
  ASSERT_TRUE(world.TickUntil([&] { return world.srv().connections().size() == 1; }, 400, true));
  EXPECT_TRUE(world.TickUntil([&] { return ClosedByServer(halfFrame) && ClosedByServer(silent); }, 400, true));
  EXPECT_EQ(world.server->log().count("nothing received for 3 s"), 2u);
  world.Tick(100);  // 5 s more: the real client's pings keep it in
  EXPECT_TRUE(world.cl(0).isConnected());
  close(halfFrame);
  close(silent);
}

}  // namespace
}  // namespace tessera::test
