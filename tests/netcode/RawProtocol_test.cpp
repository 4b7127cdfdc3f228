// A client written from docs/protocol.md alone, with plain sockets and hand-made bytes, must be
// served like our own: this checks the document against the code.
#include <gtest/gtest.h>

#include <asio.hpp>
#include <chrono>
#include <thread>

#include "NetworkTestWorld.hpp"
#include "netcode/TcpServerTransport.hpp"

namespace tessera::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first by shifting, so the result does not depend on the host's byte order: 4394 is
// 0x112A and goes out as 2A 11.
void Put16(Bytes& b, std::uint16_t v) {
  for (int i = 0; i < 2; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Nothing here checks the length, so the caller must know that four bytes stand at `at`. The top
// byte is widened before its shift because a byte promotes to a signed int, which 0x80 << 24 would
// overflow.
std::uint32_t Get32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t Get16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }

// Message ids from the table of the protocol document.
constexpr std::uint16_t kReady = 4394, kAddPlayer = 11, kSpawn = 46162, kSpawnStarted = 51292,
                        kSpawnFinished = 33247, kCommand = 58626, kEntityState = 19839;

TEST(RawProtocol, HandMadeClientIsAdmittedSpawnedAndHeard) {
  TestEntity::RegisterCalls();
  NetworkTestWorld world([] { return std::make_unique<TcpServerTransport>(); }, nullptr, 0);
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  socket.connect({asio::ip::make_address("127.0.0.1"), world.srv().port()});

  // One batch: timestamp 1.0, ReadyMessage, AddPlayerMessage; framed with its length.
  Bytes batch{0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  Put16(batch, kReady);
  Put16(batch, kAddPlayer);
  Bytes frame;
  // The length counts the batch but not itself: 8 bytes of timestamp and two ids of 2 bytes give
  // 12, in a frame of 16.
  Put32(frame, static_cast<std::uint32_t>(batch.size()));
  frame.insert(frame.end(), batch.begin(), batch.end());
  asio::write(socket, asio::buffer(frame));

  // Read frames until the spawn of our own player has arrived.
  Bytes stream;
  std::vector<std::uint16_t> ids;
  std::uint32_t myNetId = 0;
  for (int i = 0; i < 500 && myNetId == 0; ++i) {
    world.Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The socket is blocking, so it is read only when bytes are waiting; otherwise the read would
    // hold up the ticks that make the server answer.
    while (socket.available() > 0) {
      std::uint8_t chunk[4096];
      std::size_t n = socket.read_some(asio::buffer(chunk));
      stream.insert(stream.end(), chunk, chunk + n);
    }
    // TCP keeps no message borders. A frame may come in parts or several at once, so bytes gather
    // in `stream` until the length and the whole batch are there.
    while (stream.size() >= 4 && stream.size() >= 4 + Get32(stream, 0)) {
      std::uint32_t length = Get32(stream, 0);
      Bytes b(stream.begin() + 4, stream.begin() + 4 + length);
      stream.erase(stream.begin(), stream.begin() + 4 + length);
      std::size_t at = 8;  // past the timestamp
      // Messages stand back to back with no size of their own. The fields of each must be skipped
      // exactly, and an unknown id ends the test because the next message could not be found.
      while (at < b.size()) {
        std::uint16_t id = Get16(b, at);
        ids.push_back(id);
        at += 2;
        if (id == kSpawn) {
          std::uint32_t netId = Get32(b, at);
          bool isLocalPlayer = b[at + 4] != 0;
          bool isOwner = b[at + 5] != 0;
          EXPECT_TRUE(isLocalPlayer && isOwner);
          myNetId = netId;
          at += 4 + 1 + 1 + 8 + 16 + 12 + 16 + 12;  // netId .. scale
          std::uint32_t prefix = Get32(b, at);
          // The prefix is the payload's length plus one: a prefix of 6 is followed by 5 bytes, so
          // 9 are skipped.
          at += 4 + (prefix - 1);
        } else if (id == kSpawnStarted || id == kSpawnFinished) {
          // no fields
        } else if (id == kEntityState) {
          at += 4;
          at += 4 + (Get32(b, at) - 1);
        } else {
          FAIL() << "unexpected message " << id;
        }
      }
    }
  }
  ASSERT_NE(myNetId, 0u);
  EXPECT_EQ(ids.front(), kSpawnStarted);

  // A command on our own player: CmdSetHealth(77, none), component 0.
  Bytes args;
  Put32(args, 77);
  Put32(args, 0);
  // The double 2.0, a timestamp later than the first batch's 1.0.
  Bytes command{0, 0, 0, 0, 0, 0, 0, 0x40};
  Put16(command, kCommand);
  Put32(command, myNetId);
  Put32(command, 0);
  // The hash is signed; the cast keeps its bits, so -1230201841 is written as 3064765455.
  Put32(command, static_cast<std::uint32_t>(RemoteCallHash("TestEntity", "CmdSetHealth")));
  // Eight bytes of arguments are announced as 9, by the same plus-one rule as the spawn payload.
  Put32(command, static_cast<std::uint32_t>(args.size() + 1));
  command.insert(command.end(), args.begin(), args.end());
  Bytes commandFrame;
  Put32(commandFrame, static_cast<std::uint32_t>(command.size()));
  commandFrame.insert(commandFrame.end(), command.begin(), command.end());
  asio::write(socket, asio::buffer(commandFrame));
  ASSERT_TRUE(world.TickUntil([&] { return world.OnServer<TestPlayer>(myNetId)->health.get() == 77; }, 500, true));
  socket.close();
}

}  // namespace
}  // namespace tessera::test
