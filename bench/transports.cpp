// Our TCP and ENet transports against the bare libraries under them, timed in the same loop
// over loopback: one connection making 1000 round trips, and 100 connections each sending the
// server 1000 frames. The bare side does what a program written straight on the library would:
// TCP with Nagle off, one send() per frame for a round trip and one per run of frames, one
// recv() into a buffer that frames are cut from; ENet with one reliable packet per frame, flushed once the frames of a round are queued.
// The counter vs_raw is the bare library's time divided by ours: 1 is as fast, above 1 faster.
#include <benchmark/benchmark.h>

#include <enet/enet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "netcode/EnetClientTransport.hpp"
#include "netcode/EnetLibrary.hpp"
#include "netcode/EnetServerTransport.hpp"
#include "netcode/TcpClientTransport.hpp"
#include "netcode/TcpServerTransport.hpp"

using namespace tessera;
using WallClock = std::chrono::steady_clock;

namespace {

// Sets up our transport and the bare library side by side, then gives one timing helper two
// closures that do the same work, which it runs back to back in every iteration. Connections stay
// open between iterations and the frame counters of our side keep growing, so a round waits for a
// target worked out from the current count. The benchmark drives both ends of each connection from
// one thread, which is why the waits poll or read the two sides in turn.
constexpr std::size_t kPayload = 32;  // a small batch: a few state updates
constexpr int kRoundTrips = 1000;
constexpr int kFanInConnections = 100;
// A fan-in round of 100 connections is 100 * 1000 = 100,000 frames, or 3.6 MB on bare TCP at 36
// bytes a frame.
constexpr int kFanInFrames = 1000;

// Built on the first call and shared afterwards, so filling the bytes is not charged to every
// frame.
const std::vector<std::uint8_t>& Payload() {
  static const std::vector<std::uint8_t> payload(kPayload, 0x5A);
  return payload;
}

// Times `ours` and then, with the clock paused, `raw`; reports vs_raw = raw / ours.
void ReportAgainstRaw(benchmark::State& state, const std::function<void()>& ours, const std::function<void()>& raw,
                      std::int64_t framesPerRound) {
  // Both sums run over all iterations, so the counter is a ratio of totals: 2 s for ours and 3 s
  // for raw give 1.5.
  double oursSeconds = 0, rawSeconds = 0;
  for (auto _ : state) {
    auto t0 = WallClock::now();
    ours();
    oursSeconds += std::chrono::duration<double>(WallClock::now() - t0).count();
    // The pause keeps the raw run out of the time the library reports and uses to choose its
    // iteration count; r0 still measures it.
    state.PauseTiming();
    auto r0 = WallClock::now();
    raw();
    rawSeconds += std::chrono::duration<double>(WallClock::now() - r0).count();
    state.ResumeTiming();
  }
  state.counters["vs_raw"] = oursSeconds > 0 ? rawSeconds / oursSeconds : 0;
  state.SetItemsProcessed(state.iterations() * framesPerRound);
}

// ---- bare TCP -------------------------------------------------------------------------------

class RawTcpStream {
 public:
  // Borrows the descriptor, which RawTcp closes. Streams can therefore be copied when their vector
  // grows without closing a socket.
  explicit RawTcpStream(int fd) : fd_(fd) {}
  void SendFrame(std::span<const std::uint8_t> payload) {
    // Room for one prefix and kPayload bytes, so the payload must not be longer than that;
    // Payload() gives a 36-byte frame.
    std::uint8_t out[4 + kPayload];
    const auto n = static_cast<std::uint32_t>(payload.size());
    // The length goes out in host byte order, which is enough because both ends live in this
    // process.
    std::memcpy(out, &n, 4);
    std::memcpy(out + 4, payload.data(), payload.size());
    SendAll(out, 4 + payload.size());
  }
  void SendAll(const std::uint8_t* p, std::size_t left) {
    while (left > 0) {
      // A send may take part of the data. If 20 of 36 bytes are accepted, the next call offers the
      // remaining 16.
      ssize_t sent = ::send(fd_, p, left, 0);
      if (sent <= 0) throw std::runtime_error("send failed");
      p += sent;
      left -= static_cast<std::size_t>(sent);
    }
  }
  // `count` frames in one buffer and as few sends as the socket needs.
  void SendFrames(std::span<const std::uint8_t> payload, int count) {
    std::vector<std::uint8_t>& out = batch_;
    // Clearing keeps the capacity, so once a run of 1000 frames has grown the buffer to 36,000
    // bytes, later rounds reuse it.
    out.clear();
    const auto n = static_cast<std::uint32_t>(payload.size());
    for (int i = 0; i < count; ++i) {
      // An offset rather than a pointer, since the resize below may move the storage.
      const std::size_t at = out.size();
      out.resize(at + 4 + payload.size());
      std::memcpy(out.data() + at, &n, 4);
      std::memcpy(out.data() + at + 4, payload.data(), payload.size());
    }
    SendAll(out.data(), out.size());
  }
  // Blocks until `frames` whole frames have come in.
  void ReceiveFrames(int frames) {
    // Frames already buffered are cut first, and recv() is called when the next one is incomplete.
    // Bytes beyond the requested frames stay between start_ and buffered_ for the next call.
    while (frames > 0) {
      while (frames > 0 && buffered_ - start_ >= 4) {
        std::uint32_t n = 0;
        std::memcpy(&n, buffer_.data() + start_, 4);
        // A frame that is still short stays where it is: with 20 bytes buffered, 20 < 4 + 32, so
        // the loop leaves to receive more.
        if (buffered_ - start_ < 4 + n) break;
        start_ += 4 + n;
        --frames;
      }
      if (frames == 0) break;
      // Moving the leftover to the front frees the whole tail for recv(). A full 64 KiB buffer
      // holds 1820 frames of 36 bytes, which leaves 16 bytes to move.
      if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, buffered_ - start_);
        buffered_ -= start_;
        start_ = 0;
      }
      ssize_t got = ::recv(fd_, buffer_.data() + buffered_, buffer_.size() - buffered_, 0);
      // Zero means the other end has closed and a negative value is an error; both end the
      // benchmark with an exception.
      if (got <= 0) throw std::runtime_error("recv failed");
      buffered_ += static_cast<std::size_t>(got);
    }
  }

 private:
  int fd_;
  std::vector<std::uint8_t> batch_;
  // The size is fixed, so one frame with its prefix has to fit in it.
  std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(64 * 1024);
  std::size_t start_ = 0, buffered_ = 0;
};

class RawTcp {
 public:
  explicit RawTcp(int connections) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port makes bind() pick a free one. getsockname() then writes the chosen port back
    // into this address, which the clients connect to.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(listener_, 1024) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
      throw std::runtime_error("cannot listen");
    }
    // Each accept follows its own connect, so clients[i] and servers[i] are the two ends of one
    // connection.
    for (int i = 0; i < connections; ++i) {
      int c = ::socket(AF_INET, SOCK_STREAM, 0);
      // The kernel completes the handshake through the listen queue, so a blocking connect()
      // returns before accept() is called and one thread can do both.
      if (::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("cannot connect");
      int s = ::accept(listener_, nullptr, nullptr);
      int one = 1;
      ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      fds_.push_back(c);
      fds_.push_back(s);
      clients.emplace_back(c);
      servers.emplace_back(s);
    }
  }
  ~RawTcp() {
    for (int fd : fds_) ::close(fd);
    ::close(listener_);
  }
  std::vector<RawTcpStream> clients, servers;

 private:
  int listener_ = -1;
  std::vector<int> fds_;
};

// ---- our TCP transports ---------------------------------------------------------------------

struct OurTcp {
  explicit OurTcp(int connections) {
    // The handlers are set before Start() and capture this, so the object must stay at one address
    // while they can run.
    server.events.onConnected = [this](int id, const std::string&) { ids.push_back(id); };
    server.events.onData = [this](int id, std::span<const std::uint8_t> frame) {
      ++received;
      // Off unless a benchmark sets it after construction: round trips need the reply, while
      // fan-in counts arrivals at the server.
      if (echo) server.Send(id, frame);
    };
    if (!server.Start("127.0.0.1", 0)) throw std::runtime_error("cannot listen");
    for (int i = 0; i < connections; ++i) {
      // Held by pointer so that growing the vector does not move a transport.
      clients.push_back(std::make_unique<TcpClientTransport>());
      clients.back()->events.onData = [this](std::span<const std::uint8_t>) { ++answered; };
      clients.back()->Connect("127.0.0.1", server.port());
    }
    while (ids.size() < clients.size()) PollAll();
    // The server reporting a connection and the client calling itself connected are separate
    // facts, so the constructor waits for both before any frame is sent.
    for (auto& c : clients) {
      while (!c->connected()) PollAll();
    }
  }
  // One pass may deliver nothing, so callers repeat it until a counter reaches its target.
  void PollAll() {
    for (auto& c : clients) c->Poll();
    server.Poll();
  }
  // Members are destroyed in reverse order, so the clients go before the server.
  TcpServerTransport server;
  std::vector<std::unique_ptr<TcpClientTransport>> clients;
  std::vector<int> ids;
  std::size_t received = 0, answered = 0;
  bool echo = false;
};

void BM_TcpRoundTrips(benchmark::State& state) {
  OurTcp ours(1);
  ours.echo = true;
  RawTcp raw(1);
  ReportAgainstRaw(
      state,
      [&] {
        for (int i = 0; i < kRoundTrips; ++i) {
          // One request is in flight at a time, since the next Send() waits for this echo. The
          // round therefore measures latency.
          const std::size_t target = ours.answered + 1;
          ours.clients[0]->Send(Payload());
          while (ours.answered < target) ours.PollAll();
        }
      },
      [&] {
        // Each blocking read is for a frame sent on the line before it, so a single thread can
        // play both ends.
        for (int i = 0; i < kRoundTrips; ++i) {
          raw.clients[0].SendFrame(Payload());
          raw.servers[0].ReceiveFrames(1);
          raw.servers[0].SendFrame(Payload());
          raw.clients[0].ReceiveFrames(1);
        }
      },
      kRoundTrips);
}
// Wall-clock time drives the measurement, because CPU time would leave out the waits inside the
// kernel.
BENCHMARK(BM_TcpRoundTrips)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_TcpFanIn(benchmark::State& state) {
  OurTcp ours(kFanInConnections);
  RawTcp raw(kFanInConnections);
  ReportAgainstRaw(
      state,
      [&] {
        // The cast comes first so that the product is computed as size_t.
        const std::size_t target = ours.received + static_cast<std::size_t>(kFanInConnections) * kFanInFrames;
        for (auto& c : ours.clients) {
          for (int i = 0; i < kFanInFrames; ++i) c->Send(Payload());
        }
        while (ours.received < target) ours.PollAll();
      },
      [&] {
        // Each client sends its whole 36,000-byte run before any server reads. The run has to fit
        // in the socket buffers, or the blocking send() would wait for a reader on this same
        // thread; keep this in mind when raising kPayload or kFanInFrames.
        for (auto& c : raw.clients) c.SendFrames(Payload(), kFanInFrames);
        for (auto& s : raw.servers) s.ReceiveFrames(kFanInFrames);
      },
      static_cast<std::int64_t>(kFanInConnections) * kFanInFrames);
}
BENCHMARK(BM_TcpFanIn)->UseRealTime()->Unit(benchmark::kMillisecond);

// ---- bare ENet ------------------------------------------------------------------------------

class RawEnet {
 public:
  explicit RawEnet(int connections) {
    // Paired with the Release() in the destructor, which comes after the last host is destroyed.
    EnetLibrary::Acquire();
    ENetAddress bind{};
    bind.host = ENET_HOST_ANY;
    enet_address_set_host(&bind, "127.0.0.1");
    // Port 0 lets the system choose, and the host's own address then holds the port the clients
    // dial. There is one peer slot per connection.
    server_ = enet_host_create(&bind, static_cast<std::size_t>(connections), 2, 0, 0);
    if (server_ == nullptr) throw std::runtime_error("cannot create the ENet host");
    ENetAddress to = bind;
    to.port = server_->address.port;
    for (int i = 0; i < connections; ++i) {
      ENetHost* h = enet_host_create(nullptr, 1, 2, 0, 0);
      clients_.push_back(h);
      // This only starts the handshake; it completes while the hosts are serviced in the loop
      // below.
      peers_.push_back(enet_host_connect(h, &to, 2, 0));
    }
    // Each connection raises a connect event at both ends, so both counts must reach the number of
    // clients. A zero timeout makes the service calls return at once, which lets one thread
    // alternate between the hosts.
    std::size_t connected = 0, accepted = 0;
    while (connected < clients_.size() || accepted < clients_.size()) {
      ENetEvent e;
      while (enet_host_service(server_, &e, 0) > 0) accepted += e.type == ENET_EVENT_TYPE_CONNECT ? 1 : 0;
      for (ENetHost* h : clients_) {
        while (enet_host_service(h, &e, 0) > 0) connected += e.type == ENET_EVENT_TYPE_CONNECT ? 1 : 0;
      }
    }
  }
  ~RawEnet() {
    for (ENetHost* h : clients_) enet_host_destroy(h);
    enet_host_destroy(server_);
    EnetLibrary::Release();
  }
  void Send(ENetPeer* peer) {
    ENetPacket* p = enet_packet_create(Payload().data(), Payload().size(), ENET_PACKET_FLAG_RELIABLE);
    // ENet takes over the packet when the send succeeds, so a refused one is still ours to
    // destroy.
    if (enet_peer_send(peer, 0, p) != 0) enet_packet_destroy(p);
  }
  // Services every host until the server has `frames` more frames; echoes them when asked.
  void ServiceUntil(std::size_t frames, bool echo) {
    std::size_t got = 0;
    while (got < frames) {
      ENetEvent e;
      while (enet_host_service(server_, &e, 0) > 0) {
        // Connect and disconnect events carry no packet, so they are neither counted nor
        // destroyed.
        if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
        ++got;
        enet_packet_destroy(e.packet);
        // The reply is a new packet built from Payload(), so the received one can already be gone.
        if (echo) Send(e.peer);
      }
      // Sends the queued replies now, so the client loop below can find them in this same pass.
      if (echo) enet_host_flush(server_);
      // Clients are serviced in fan-in too, although no answers come: this is where they take in
      // acknowledgements and send reliable frames that were held back.
      for (ENetHost* h : clients_) {
        while (enet_host_service(h, &e, 0) > 0) {
          if (e.type == ENET_EVENT_TYPE_RECEIVE) {
            ++answers;
            enet_packet_destroy(e.packet);
          }
        }
      }
    }
  }
  void RoundTrip() {
    Send(peers_[0]);
    enet_host_flush(clients_[0]);
    // Taken before ServiceUntil(), because that call may already receive the echo. Taken after it,
    // the target could ask for a second answer that nobody sends.
    const std::size_t target = answers + 1;
    ServiceUntil(1, true);
    while (answers < target) {
      ENetEvent e;
      while (enet_host_service(clients_[0], &e, 0) > 0) {
        if (e.type == ENET_EVENT_TYPE_RECEIVE) {
          ++answers;
          enet_packet_destroy(e.packet);
        }
      }
    }
  }
  void FanIn(int frames) {
    for (std::size_t c = 0; c < clients_.size(); ++c) {
      for (int i = 0; i < frames; ++i) Send(peers_[c]);
      // Flushing after the whole run lets ENet pack many small frames into one datagram.
      enet_host_flush(clients_[c]);
    }
    ServiceUntil(clients_.size() * static_cast<std::size_t>(frames), false);
  }

  std::size_t answers = 0;

 private:
  ENetHost* server_ = nullptr;
  std::vector<ENetHost*> clients_;
  std::vector<ENetPeer*> peers_;
};

// ---- our ENet transports --------------------------------------------------------------------

struct OurEnet {
  explicit OurEnet(int connections)
      : server(EnetServerTransport::kDefaultBatchSize, EnetServerTransport::kDefaultMaxFrameSize,
               static_cast<std::size_t>(connections)) {
    server.events.onConnected = [this](int id, const std::string&) { ids.push_back(id); };
    server.events.onData = [this](int id, std::span<const std::uint8_t> frame) {
      ++received;
      if (echo) server.Send(id, frame);
    };
    if (!server.Start("127.0.0.1", 0)) throw std::runtime_error("cannot listen");
    for (int i = 0; i < connections; ++i) {
      clients.push_back(std::make_unique<EnetClientTransport>());
      clients.back()->events.onData = [this](std::span<const std::uint8_t>) { ++answered; };
      clients.back()->Connect("127.0.0.1", server.port());
    }
    // Polls before testing, and leaves once the server has reported every connection and each
    // client says it is connected.
    for (;;) {
      PollAll();
      bool all = ids.size() == clients.size();
      for (auto& c : clients) all = all && c->connected();
      if (all) break;
    }
  }
  // As the game's loop does: receive, then flush what the handlers sent.
  void PollAll() {
    server.Poll();
    server.Flush();
    for (auto& c : clients) c->Poll();
  }
  EnetServerTransport server;
  std::vector<std::unique_ptr<EnetClientTransport>> clients;
  std::vector<int> ids;
  std::size_t received = 0, answered = 0;
  bool echo = false;
};

void BM_EnetRoundTrips(benchmark::State& state) {
  OurEnet ours(1);
  ours.echo = true;
  RawEnet raw(1);
  ReportAgainstRaw(
      state,
      [&] {
        for (int i = 0; i < kRoundTrips; ++i) {
          const std::size_t target = ours.answered + 1;
          ours.clients[0]->Send(Payload());
          // PollAll() flushes the server and not the clients, so the request is flushed here.
          ours.clients[0]->Flush();
          while (ours.answered < target) ours.PollAll();
        }
      },
      [&] {
        for (int i = 0; i < kRoundTrips; ++i) raw.RoundTrip();
      },
      kRoundTrips);
}
BENCHMARK(BM_EnetRoundTrips)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_EnetFanIn(benchmark::State& state) {
  // Both sides get the same count from the benchmark's argument, and ours also takes it as the
  // server's connection limit.
  const int connections = static_cast<int>(state.range(0));
  OurEnet ours(connections);
  RawEnet raw(connections);
  ReportAgainstRaw(
      state,
      [&] {
        const std::size_t target = ours.received + static_cast<std::size_t>(connections) * kFanInFrames;
        for (auto& c : ours.clients) {
          for (int i = 0; i < kFanInFrames; ++i) c->Send(Payload());
          // One flush per client after its 1000 frames, matching what FanIn() does on the bare
          // side.
          c->Flush();
        }
        while (ours.received < target) ours.PollAll();
      },
      [&] { raw.FanIn(kFanInFrames); }, static_cast<std::int64_t>(connections) * kFanInFrames);
}
BENCHMARK(BM_EnetFanIn)->Arg(kFanInConnections)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
