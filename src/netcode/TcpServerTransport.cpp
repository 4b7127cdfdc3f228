#include "netcode/TcpServerTransport.hpp"

#include <asio.hpp>

#include <algorithm>

#include "netcode/TcpFrameReader.hpp"

namespace tessera {

struct TcpServerTransport::Impl {
  asio::io_context io;
  asio::ip::tcp::acceptor acceptor{io};
};

namespace {
// Buffers larger than this are given back once empty rather than kept for the peer's lifetime.
constexpr std::size_t kKeptCapacity = 256 * 1024;
}  // namespace

struct TcpServerTransport::Peer {
  Peer(asio::io_context& io, int id_, std::size_t maxFrame)
      : socket(io), id(id_), frames(maxFrame), limits{maxFrame, 4 * maxFrame, kMaxPendingBytes} {}
  asio::ip::tcp::socket socket;
  int id;
  TcpFrameReader frames;
  PeerLimits limits;
  std::array<std::uint8_t, 16 * 1024> readBuffer{};
  std::vector<std::uint8_t> outbox;   // frames waiting for the write in flight
  std::vector<std::uint8_t> writing;  // the write in flight
  std::size_t receivedThisPoll = 0;
  bool readInFlight = false;
  bool readPaused = false;  // over its receive budget, or not taking what it was sent
  bool writeInFlight = false;
  bool closing = false;  // close once the outbox is written
  bool dead = false;     // gone; reported and removed at the end of Poll
};

TcpServerTransport::TcpServerTransport(std::size_t batchSize, std::size_t maxFrameSize)
    : batchSize_(batchSize), maxFrameSize_(maxFrameSize) {}

TcpServerTransport::~TcpServerTransport() { Stop(); }

bool TcpServerTransport::active() const { return impl_ != nullptr; }

bool TcpServerTransport::Start(std::string_view address, std::uint16_t port) {
  if (impl_) return false;
  auto impl = std::make_unique<Impl>();
  asio::error_code ec;
  asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::any(), port);
  if (!address.empty()) {
    asio::ip::address ip = asio::ip::make_address(std::string(address), ec);
    if (ec) {
      // A host name: resolved once, at start-up, where a short wait does no harm.
      asio::ip::tcp::resolver resolver(impl->io);
      auto results = resolver.resolve(std::string(address), std::to_string(port), ec);
      if (ec || results.empty()) return false;
      ip = results.begin()->endpoint().address();
    }
    endpoint = asio::ip::tcp::endpoint(ip, port);
  }
  impl->acceptor.open(endpoint.protocol(), ec);
  if (!ec) impl->acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
  if (!ec) impl->acceptor.bind(endpoint, ec);
  if (!ec) impl->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return false;
  port_ = impl->acceptor.local_endpoint(ec).port();
  impl_ = std::move(impl);
  Accept();
  return true;
}

void TcpServerTransport::Stop() {
  if (!impl_) return;
  if (polling_) {
    stopRequested_ = true;  // the io_context cannot go away under its own handlers
    return;
  }
  asio::error_code ec;
  impl_->acceptor.close(ec);
  for (auto& [id, peer] : peers_) peer->socket.close(ec);
  peers_.clear();
  impl_.reset();  // pending handlers are destroyed with the context, never run
}

void TcpServerTransport::Accept() {
  auto peer = std::make_shared<Peer>(impl_->io, nextId_, maxFrameSize_);
  impl_->acceptor.async_accept(peer->socket, [this, peer](const asio::error_code& ec) {
    if (ec) {
      if (ec != asio::error::operation_aborted && impl_) Accept();
      return;
    }
    ++nextId_;
    asio::error_code ignored;
    peer->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    peers_[peer->id] = peer;
    std::string address = peer->socket.remote_endpoint(ignored).address().to_string();
    if (events.onConnected) events.onConnected(peer->id, address);
    Read(peer);
    Accept();
  });
}

void TcpServerTransport::Read(const std::shared_ptr<Peer>& peer) {
  if (peer->readInFlight || peer->dead) return;
  // A peer that does not take its answers is not read either: what it sends waits in its own
  // socket, not in the server's memory. The same for one that used its share of this Poll.
  const std::size_t pending = peer->outbox.size() + peer->writing.size();
  if (peer->receivedThisPoll >= peer->limits.receivePerPoll || pending > peer->limits.maxPendingBytes / 4) {
    peer->readPaused = true;
    return;
  }
  peer->readInFlight = true;
  peer->socket.async_read_some(asio::buffer(peer->readBuffer), [this, peer](const asio::error_code& ec, std::size_t n) {
    peer->readInFlight = false;
    if (peer->dead) return;
    if (ec) {
      peer->dead = true;
      return;
    }
    OnRead(peer, n);
  });
}

void TcpServerTransport::OnRead(const std::shared_ptr<Peer>& peer, std::size_t n) {
  peer->receivedThisPoll += n;
  std::string error;
  bool ok = peer->frames.Feed(std::span(peer->readBuffer.data(), n), [&](std::span<const std::uint8_t> frame) {
    if (!peer->dead && !peer->closing && events.onData) events.onData(peer->id, frame);
  }, error);
  if (!ok) {
    if (events.onError) events.onError(peer->id, error);
    peer->dead = true;
    return;
  }
  if (!peer->dead) Read(peer);
}

void TcpServerTransport::SetPeerLimits(int connectionId, const PeerLimits& limits) {
  auto it = peers_.find(connectionId);
  if (it == peers_.end()) return;
  Peer& peer = *it->second;
  peer.limits = limits;
  peer.limits.maxFrameSize = std::min(limits.maxFrameSize, maxFrameSize_);
  peer.frames.setMaxFrameSize(peer.limits.maxFrameSize);
}

std::size_t TcpServerTransport::pendingBytes(int connectionId) const {
  auto it = peers_.find(connectionId);
  return it == peers_.end() ? 0 : it->second->outbox.size() + it->second->writing.size();
}

void TcpServerTransport::Write(const std::shared_ptr<Peer>& peer) {
  if (peer->writeInFlight || peer->dead) return;
  if (peer->outbox.empty()) {
    if (peer->closing) peer->dead = true;
    return;
  }
  peer->writing.swap(peer->outbox);
  peer->outbox.clear();
  peer->writeInFlight = true;
  asio::async_write(peer->socket, asio::buffer(peer->writing), [this, peer](const asio::error_code& ec, std::size_t) {
    peer->writeInFlight = false;
    if (ec) {
      peer->dead = true;
      return;
    }
    if (peer->writing.capacity() > kKeptCapacity) std::vector<std::uint8_t>().swap(peer->writing);
    Write(peer);
  });
}

void TcpServerTransport::Send(int connectionId, std::span<const std::uint8_t> frame) {
  auto it = peers_.find(connectionId);
  if (it == peers_.end() || it->second->dead || it->second->closing) return;
  if (frame.size() > maxFrameSize_) {
    if (events.onError) events.onError(connectionId, "outgoing frame of " + std::to_string(frame.size()) + " bytes is over the limit");
    return;
  }
  // A peer that stops reading must not make the server hold its traffic without end.
  const std::size_t limit = it->second->limits.maxPendingBytes;
  if (it->second->outbox.size() + it->second->writing.size() + frame.size() > limit) {
    if (events.onError) events.onError(connectionId, "peer does not keep up: more than " + std::to_string(limit) + " bytes pending");
    it->second->dead = true;
    return;
  }
  TcpFrameReader::AppendFrame(it->second->outbox, frame);
  Write(it->second);
}

void TcpServerTransport::Disconnect(int connectionId) {
  auto it = peers_.find(connectionId);
  if (it == peers_.end()) return;
  it->second->closing = true;
  Write(it->second);  // closes at once when nothing is left to write
}

void TcpServerTransport::ReapDeadPeers() {
  std::vector<int> dead;
  for (auto& [id, peer] : peers_) {
    if (peer->dead) dead.push_back(id);
  }
  for (int id : dead) {
    asio::error_code ec;
    peers_[id]->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    peers_[id]->socket.close(ec);
    peers_.erase(id);
    if (events.onDisconnected) events.onDisconnected(id);
  }
}

void TcpServerTransport::Poll() {
  if (!impl_) return;
  // Every peer gets a fresh receive budget; paused ones read again (unless still not keeping up).
  for (auto& [id, peer] : peers_) {
    peer->receivedThisPoll = 0;
    if (peer->readPaused && !peer->dead) {
      peer->readPaused = false;
      Read(peer);
    }
  }
  polling_ = true;
  impl_->io.poll();
  polling_ = false;
  impl_->io.restart();
  ReapDeadPeers();
  if (stopRequested_) {
    stopRequested_ = false;
    Stop();
  }
}

}  // namespace tessera
