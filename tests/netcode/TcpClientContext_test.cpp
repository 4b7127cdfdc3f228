#include "netcode/TcpClientContext.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "netcode/TcpClientTransport.hpp"
#include "netcode/TcpServerTransport.hpp"

namespace tessera {
namespace {

constexpr std::size_t kMaxFrame = 16 * 1024;

// A client on the shared loop that records what it hears, and in whose Poll it heard it.
struct Client {
  Client(const std::shared_ptr<TcpClientContext>& context, const Client** polling)
      : transport(std::make_unique<TcpClientTransport>(TcpClientTransport::kDefaultBatchSize, kMaxFrame, context)) {
    transport->events.onConnected = [this, polling] {
      connected = true;
      heardOutsideItsPoll |= *polling != this;
    };
    transport->events.onData = [this, polling](std::span<const std::uint8_t> f) {
      std::uint32_t n = 0;
      if (f.size() >= 4) std::memcpy(&n, f.data(), 4);
      frames.push_back(n);
      sizes.push_back(f.size());
      heardOutsideItsPoll |= *polling != this;
    };
    transport->events.onError = [this](const std::string& reason) { error = reason; };
    transport->events.onDisconnected = [this] { closed = true; };
  }
  std::unique_ptr<TcpClientTransport> transport;
  std::vector<std::uint32_t> frames;
  std::vector<std::size_t> sizes;
  std::string error;
  bool connected = false, closed = false, heardOutsideItsPoll = false;
};

std::vector<std::uint8_t> Numbered(std::uint32_t n, std::size_t size) {
  std::vector<std::uint8_t> f(size, 0x5A);
  std::memcpy(f.data(), &n, 4);
  return f;
}

// Three clients share one loop: each hears only its own frames and only in its own Poll, one
// left unpolled while the others play loses nothing (its reading waits, then resumes), and one
// that breaks or goes away leaves the others running.
TEST(TcpClientContext, ClientsOnOneLoopHearOnlyTheirOwnFramesInTheirOwnPolls) {
  TcpServerTransport server(16 * 1024, 1 << 20);
  std::vector<int> peers;
  server.events.onConnected = [&](int id, const std::string&) { peers.push_back(id); };
  ASSERT_TRUE(server.Start("127.0.0.1", 0));
  auto context = std::make_shared<TcpClientContext>();
  const Client* polling = nullptr;
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 3; ++i) clients.push_back(std::make_unique<Client>(context, &polling));
  ASSERT_TRUE(clients[0]->transport->Connect("127.0.0.1", server.port()));
  ASSERT_TRUE(clients[1]->transport->Connect("localhost", server.port()));  // through the resolver
  ASSERT_TRUE(clients[2]->transport->Connect("127.0.0.1", server.port()));
  auto pollSome = [&](std::initializer_list<int> which) {
    server.Poll();
    for (int i : which) {
      polling = clients[static_cast<std::size_t>(i)].get();
      clients[static_cast<std::size_t>(i)]->transport->Poll();
    }
    polling = nullptr;
    server.Flush();
  };
  for (int i = 0; i < 5000 && (peers.size() < 3 || !clients[0]->connected || !clients[1]->connected ||
                               !clients[2]->connected);
       ++i) {
    pollSome({0, 1, 2});
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(peers.size(), 3u);
  // Which server peer is which client: each says its index.
  std::vector<int> peerOf(3, 0);
  server.events.onData = [&](int id, std::span<const std::uint8_t> f) { peerOf[f[0]] = id; };
  for (std::uint8_t i = 0; i < 3; ++i) clients[i]->transport->Send(std::vector<std::uint8_t>{i});
  for (int i = 0; i < 5000 && (peerOf[0] == 0 || peerOf[1] == 0 || peerOf[2] == 0); ++i) {
    pollSome({0, 1, 2});
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_NE(peerOf[2], 0);

  // Client 2 is not polled while about 1 MiB comes for it and client 0 plays on.
  constexpr std::uint32_t kFrames = 128;
  for (std::uint32_t n = 0; n < kFrames; ++n) {
    server.Send(peerOf[2], Numbered(n, 8 * 1024));
    server.Send(peerOf[0], Numbered(n, 100));
    server.Flush();
    pollSome({0});
  }
  for (int i = 0; i < 5000 && clients[0]->frames.size() < kFrames; ++i) {
    pollSome({0});
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_EQ(clients[0]->frames.size(), kFrames);
  EXPECT_TRUE(clients[2]->frames.empty());
  for (int i = 0; i < 20000 && clients[2]->frames.size() < kFrames; ++i) {
    pollSome({0, 1, 2});
    if (i % 16 == 15) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_EQ(clients[2]->frames.size(), kFrames);
  for (std::uint32_t n = 0; n < kFrames; ++n) {
    ASSERT_EQ(clients[0]->frames[n], n);
    ASSERT_EQ(clients[2]->frames[n], n);
    ASSERT_EQ(clients[2]->sizes[n], 8u * 1024);
  }
  EXPECT_TRUE(clients[1]->frames.empty());

  // A frame over the client's limit breaks client 1 alone; client 2 goes away mid-stream.
  server.Send(peerOf[1], std::vector<std::uint8_t>(kMaxFrame + 1, 1));
  server.Send(peerOf[2], Numbered(7, 64));
  server.Flush();
  clients[2]->transport.reset();
  server.Send(peerOf[0], Numbered(kFrames, 64));
  server.Flush();
  for (int i = 0; i < 5000 && (!clients[1]->closed || clients[0]->frames.size() <= kFrames); ++i) {
    pollSome({0, 1});
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(clients[1]->closed);
  EXPECT_EQ(clients[1]->error, "frame of 16385 bytes is over the limit of 16384");
  EXPECT_TRUE(clients[1]->frames.empty());
  ASSERT_EQ(clients[0]->frames.size(), kFrames + 1);
  EXPECT_FALSE(clients[0]->closed);
  for (const auto& c : clients) EXPECT_FALSE(c->heardOutsideItsPoll);
  server.Stop();
}

}  // namespace
}  // namespace tessera
