#include "netcode/TcpServerTransport.hpp"

#include <asio.hpp>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "netcode/TcpFrameReader.hpp"

namespace tessera {

struct TcpServerTransport::Impl {
  asio::io_context io;
  asio::ip::tcp::acceptor acceptor{io};
};

namespace {
// Buffers larger than this are given back once empty rather than kept for the peer's lifetime:
// a steady tick sends a peer a few KiB, an entry or a crowd a burst that need not stay.
constexpr std::size_t kKeptCapacity = 32 * 1024;
}  // namespace

struct TcpServerTransport::Peer {
  Peer(asio::io_context& io, int id_, std::size_t maxFrame)
      : socket(io), id(id_), frames(maxFrame), limits{maxFrame, 4 * maxFrame, kMaxPendingBytes} {}
  asio::ip::tcp::socket socket;
  int id;
  TcpFrameReader frames;
  PeerLimits limits;
  // Players send little (commands, pings): a small buffer per peer, read as often as needed.
  std::array<std::uint8_t, 4 * 1024> readBuffer{};
  int fd = -1;
  std::vector<std::uint8_t> outbox;   // game thread: frames queued since they were last handed over
  std::vector<std::uint8_t> writing;  // handed over, being written: the writer's while a round runs
  std::size_t written = 0;            // of `writing`
  std::atomic<std::size_t> unwritten{0};  // what `writing` still holds, for the game thread's limits
  std::atomic<bool> writeFailed{false};
  std::size_t receivedThisPoll = 0;
  bool readInFlight = false;
  bool readPaused = false;  // over its receive budget, or not taking what it was sent
  bool closing = false;  // close once everything queued is written
  bool dead = false;     // gone; reported and removed at the end of Poll

  std::size_t pending() const { return outbox.size() + unwritten.load(std::memory_order_relaxed); }
  // As much as the socket takes now, without waiting; the rest stays for the next round.
  void WriteSome() {
    while (written < writing.size()) {
      ssize_t n = ::send(fd, writing.data() + written, writing.size() - written, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (n > 0) {
        written += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) writeFailed.store(true);
        break;
      }
    }
    if (written == writing.size()) {
      writing.clear();
      written = 0;
      if (writing.capacity() > kKeptCapacity) std::vector<std::uint8_t>().swap(writing);
    }
    unwritten.store(writing.size() - written, std::memory_order_relaxed);
  }
};

struct TcpServerTransport::Writer {
  std::mutex mutex;
  std::condition_variable wake, idle;
  bool pending = false;  // a round was handed over and has not started
  bool busy = false;
  bool stopping = false;
  std::thread thread;
};

TcpServerTransport::TcpServerTransport(std::size_t batchSize, std::size_t maxFrameSize, bool writeOnThread,
                                       std::size_t threadedRoundPeers)
    : batchSize_(batchSize), maxFrameSize_(maxFrameSize), writeOnThread_(writeOnThread),
      threadedRoundPeers_(std::max<std::size_t>(threadedRoundPeers, 1)) {}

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
  if (writeOnThread_) {
    writer_ = std::make_unique<Writer>();
    writer_->thread = std::thread([this] { WriterLoop(); });
  }
  Accept();
  return true;
}

void TcpServerTransport::Stop() {
  if (!impl_) return;
  if (polling_) {
    stopRequested_ = true;  // the io_context cannot go away under its own handlers
    return;
  }
  // What is queued goes out as far as the sockets take it now.
  WaitForWriter();
  StartRound();
  WaitForWriter();
  if (writer_) {
    {
      std::lock_guard lock(writer_->mutex);
      writer_->stopping = true;
    }
    writer_->wake.notify_one();
    writer_->thread.join();
    writer_.reset();
  }
  round_.clear();
  asio::error_code ec;
  impl_->acceptor.close(ec);
  for (auto& peer : peerList_) peer->socket.close(ec);
  peers_.clear();
  peerList_.clear();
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
    peer->fd = peer->socket.native_handle();
    peers_[peer->id] = peer;
    peerList_.push_back(peer);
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
  if (peer->receivedThisPoll >= peer->limits.receivePerPoll || peer->pending() > peer->limits.maxPendingBytes / 4) {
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
  return it == peers_.end() ? 0 : it->second->pending();
}

void TcpServerTransport::Hand(Peer& peer) {
  if (peer.outbox.empty()) return;
  if (peer.writing.empty()) {
    peer.writing.swap(peer.outbox);  // the two buffers take turns: no allocation in the steady state
    peer.written = 0;
    if (peer.outbox.capacity() > kKeptCapacity) std::vector<std::uint8_t>().swap(peer.outbox);
  } else {
    peer.writing.insert(peer.writing.end(), peer.outbox.begin(), peer.outbox.end());  // a socket that was full
  }
  peer.outbox.clear();
  peer.unwritten.store(peer.writing.size() - peer.written, std::memory_order_relaxed);
}

void TcpServerTransport::WriteRound(const std::vector<std::shared_ptr<Peer>>& round) {
  for (const auto& peer : round) peer->WriteSome();
}

void TcpServerTransport::StartRound() {
  round_.clear();
  for (auto& peer : peerList_) {
    if (peer->dead) continue;
    Hand(*peer);
    if (!peer->writing.empty()) round_.push_back(peer);
  }
  if (round_.empty()) return;
  if (!writer_ || round_.size() < threadedRoundPeers_) {
    WriteRound(round_);
    round_.clear();
    return;
  }
  {
    std::lock_guard lock(writer_->mutex);
    writer_->pending = true;
  }
  writer_->wake.notify_one();
}

void TcpServerTransport::WaitForWriter() {
  if (!writer_) return;
  std::unique_lock lock(writer_->mutex);
  writer_->idle.wait(lock, [this] { return !writer_->pending && !writer_->busy; });
}

bool TcpServerTransport::writerIdle() {
  if (!writer_) return true;
  std::lock_guard lock(writer_->mutex);
  return !writer_->pending && !writer_->busy;
}

void TcpServerTransport::WriterLoop() {
  Writer& w = *writer_;
  std::unique_lock lock(w.mutex);
  for (;;) {
    w.wake.wait(lock, [&w] { return w.stopping || w.pending; });
    if (w.pending) {
      w.pending = false;
      w.busy = true;
      lock.unlock();
      WriteRound(round_);
      lock.lock();
      w.busy = false;
      w.idle.notify_all();
    } else if (w.stopping) {
      return;
    }
  }
}

void TcpServerTransport::SettleWrites() {
  for (auto& peer : peerList_) {
    if (peer->dead) continue;
    if (peer->writeFailed.load()) {
      peer->dead = true;
    } else if (peer->closing && peer->outbox.empty() && peer->writing.empty()) {
      peer->dead = true;
    }
  }
}

void TcpServerTransport::Send(int connectionId, std::span<const std::uint8_t> frame) {
  auto it = peers_.find(connectionId);
  if (it == peers_.end() || it->second->dead || it->second->closing) return;
  if (frame.size() > maxFrameSize_) {
    if (events.onError) events.onError(connectionId, "outgoing frame of " + std::to_string(frame.size()) + " bytes is over the limit");
    return;
  }
  // A peer that stops reading must not make the server hold its traffic without end.
  Peer& peer = *it->second;
  const std::size_t limit = peer.limits.maxPendingBytes;
  if (peer.pending() + frame.size() > limit) {
    if (events.onError) events.onError(connectionId, "peer does not keep up: more than " + std::to_string(limit) + " bytes pending");
    peer.dead = true;
    return;
  }
  TcpFrameReader::AppendFrame(peer.outbox, frame);
  // Without the writer thread a frame goes out at once, unless the socket is still full.
  if (!writer_ && peer.writing.empty()) {
    Hand(peer);
    peer.WriteSome();
  }
}

void TcpServerTransport::Disconnect(int connectionId) {
  auto it = peers_.find(connectionId);
  if (it == peers_.end()) return;
  Peer& peer = *it->second;
  peer.closing = true;
  // Closes at once when nothing is left to write, else once it is written.
  if (!writer_ && peer.outbox.empty() && peer.writing.empty()) peer.dead = true;
}

void TcpServerTransport::Flush() {
  if (!impl_) return;
  WaitForWriter();
  SettleWrites();
  StartRound();
}

void TcpServerTransport::ReapDeadPeers() {
  std::vector<std::shared_ptr<Peer>> dead;
  for (auto& peer : peerList_) {
    if (peer->dead) dead.push_back(peer);
  }
  if (dead.empty()) return;
  std::erase_if(peerList_, [](const std::shared_ptr<Peer>& p) { return p->dead; });
  for (const auto& peer : dead) {
    asio::error_code ec;
    peer->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    peer->socket.close(ec);
    peers_.erase(peer->id);
    if (events.onDisconnected) events.onDisconnected(peer->id);
  }
}

void TcpServerTransport::Poll() {
  if (!impl_) return;
  // The writer thread may still be sending the last round: the peers' written bytes and
  // sockets are left alone until it is done.
  const bool idle = writerIdle();
  if (idle) SettleWrites();
  // Every peer gets a fresh receive budget; paused ones read again (unless still not keeping up).
  for (auto& peer : peerList_) {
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
  if (idle) {
    ReapDeadPeers();
    StartRound();  // what the handlers answered, and what a full socket left over
  }
  if (stopRequested_) {
    stopRequested_ = false;
    Stop();
  }
}

}  // namespace tessera
