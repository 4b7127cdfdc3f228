#include "netcode/TcpClientTransport.hpp"

#include <algorithm>
#include <array>
#include <asio.hpp>
#include <cstring>
#include <vector>

#include "netcode/TcpClientContext.hpp"
#include "netcode/TcpFrameReader.hpp"

namespace tessera {

namespace {
constexpr std::size_t kReadChunk = 16 * 1024;
constexpr std::size_t kKeptCapacity = 64 * 1024;  // what a burst may leave behind in a buffer
}  // namespace

// One connection's socket and buffers. Connecting runs on the event loop, whose handlers hold
// the link as well: one that runs after its transport let go finds it closed and does nothing.
// Once connected the transport reads and writes the socket itself, without waiting on the loop:
// one read per Poll when nothing came, one write per Send, which is what a polled game client
// needs (a wait for readiness first would double the system calls of every frame).
struct TcpClientTransport::Link : std::enable_shared_from_this<TcpClientTransport::Link> {
  Link(asio::io_context& io, std::size_t maxFrame) : resolver(io), socket(io), readLimit(2 * (maxFrame + 4) + kReadChunk) {}

  asio::ip::tcp::resolver resolver;
  asio::ip::tcp::socket socket;
  std::vector<std::uint8_t> inbox;  // [0, received): read, not yet handed over as frames
  std::size_t received = 0;
  std::vector<std::uint8_t> outbox;  // [written, size): to send, in order
  std::size_t written = 0;
  std::size_t readLimit;     // more than a frame and a read: reading waits for the frames to go
  bool connecting = true;    // the loop has not finished connecting yet
  bool open = false;         // the socket is connected
  bool newlyOpen = false;    // connected; the owner hears of it in its next Poll
  bool closed = false;       // the owner let go
  bool failed = false;       // the link broke; reported in the owner's next Poll
  std::string failure;

  void Fail(std::string reason) {
    if (failed) return;
    failed = true;
    failure = std::move(reason);
  }

  template <class Endpoints>
  void ConnectTo(const Endpoints& endpoints) {
    asio::async_connect(socket, endpoints, [self = shared_from_this()](const asio::error_code& ec, const auto&) {
      self->connecting = false;
      if (self->closed) return;
      if (ec) {
        self->Fail("cannot connect: " + ec.message());
        return;
      }
      asio::error_code ignored;
      self->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
      self->socket.non_blocking(true, ignored);
      self->open = true;
      self->newlyOpen = true;
    });
  }

  // Reads what the socket holds, up to the limit; a short read means it is empty for now.
  void Read() {
    while (open && !failed && received < readLimit) {
      if (inbox.size() - received < kReadChunk) inbox.resize(std::max(inbox.size() * 2, received + kReadChunk));
      const std::size_t room = inbox.size() - received;
      asio::error_code ec;
      const std::size_t n = socket.read_some(asio::buffer(inbox.data() + received, room), ec);
      if (ec == asio::error::would_block || ec == asio::error::try_again) return;
      if (ec) {
        Fail(ec == asio::error::eof ? std::string() : ec.message());
        return;
      }
      received += n;
      if (n < room) return;
    }
  }

  // Writes what the socket takes; the rest waits for the next Send or Poll, in order.
  void Write() {
    while (open && !failed && written < outbox.size()) {
      asio::error_code ec;
      const std::size_t n = socket.write_some(asio::buffer(outbox.data() + written, outbox.size() - written), ec);
      if (ec == asio::error::would_block || ec == asio::error::try_again) break;
      if (ec) {
        Fail(ec.message());
        return;
      }
      written += n;
    }
    if (written == outbox.size()) {
      outbox.clear();
      written = 0;
      if (outbox.capacity() > kKeptCapacity) std::vector<std::uint8_t>().swap(outbox);
    }
  }
};

TcpClientTransport::TcpClientTransport(std::size_t batchSize, std::size_t maxFrameSize,
                                       std::shared_ptr<TcpClientContext> context)
    : batchSize_(batchSize),
      maxFrameSize_(maxFrameSize),
      context_(context ? std::move(context) : std::make_shared<TcpClientContext>()) {}

TcpClientTransport::TcpClientTransport(std::shared_ptr<TcpClientContext> context)
    : TcpClientTransport(kDefaultBatchSize, kDefaultMaxFrameSize, std::move(context)) {}

TcpClientTransport::~TcpClientTransport() { Disconnect(); }

bool TcpClientTransport::Connect(std::string_view address, std::uint16_t port) {
  if (link_) return false;
  link_ = std::make_shared<Link>(context_->io(), maxFrameSize_);
  seenRuns_ = context_->runs();
  asio::error_code ec;
  const asio::ip::address ip = asio::ip::make_address(std::string(address), ec);
  if (!ec) {
    // A numeric address needs no resolver (which would start a thread of its own).
    link_->ConnectTo(std::array{asio::ip::tcp::endpoint(ip, port)});
    return true;
  }
  link_->resolver.async_resolve(std::string(address), std::to_string(port),
                                [link = link_](const asio::error_code& rec, asio::ip::tcp::resolver::results_type results) {
                                  if (link->closed) return;
                                  if (rec) {
                                    link->Fail("cannot resolve: " + rec.message());
                                    return;
                                  }
                                  link->ConnectTo(results);
                                });
  return true;
}

void TcpClientTransport::Send(std::span<const std::uint8_t> frame) {
  if (!link_ || link_->failed) return;
  if (frame.size() > maxFrameSize_) {
    if (events.onError) events.onError("outgoing frame of " + std::to_string(frame.size()) + " bytes is over the limit");
    return;
  }
  TcpFrameReader::AppendFrame(link_->outbox, frame);
  // The first frame since the last Poll or Flush goes out at once (a round trip waits for no
  // one); the frames after it wait for the Flush that ends the send stage and go in one write.
  if (!sentThisRound_) {
    sentThisRound_ = true;
    link_->Write();
  }
}

void TcpClientTransport::Flush() {
  sentThisRound_ = false;
  if (link_) link_->Write();
}

void TcpClientTransport::Disconnect() {
  if (!link_) return;
  if (polling_) {
    disconnectRequested_ = true;  // the frame being handed over lives in the link's buffer
    return;
  }
  // What is queued goes out first: a blocking write of the remainder is short and only at close.
  Link& l = *link_;
  if (l.open && !l.failed && l.written < l.outbox.size()) {
    asio::error_code ec;
    l.socket.non_blocking(false, ec);
    asio::write(l.socket, asio::buffer(l.outbox.data() + l.written, l.outbox.size() - l.written), ec);
  }
  Close();
}

void TcpClientTransport::Close() {
  Link& l = *link_;
  l.closed = true;
  asio::error_code ec;
  l.resolver.cancel();
  l.socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
  l.socket.close(ec);
  link_.reset();
  connected_ = false;
}

// Frames are cut where the bytes lie, with the rule and the words of TcpFrameReader: a length
// over the limit breaks the link.
void TcpClientTransport::DeliverFrames() {
  Link& l = *link_;
  const std::uint8_t* in = l.inbox.data();
  std::size_t pos = 0;
  while (!disconnectRequested_ && l.received - pos >= 4) {
    const std::uint32_t length = static_cast<std::uint32_t>(in[pos]) | (static_cast<std::uint32_t>(in[pos + 1]) << 8) |
                                 (static_cast<std::uint32_t>(in[pos + 2]) << 16) |
                                 (static_cast<std::uint32_t>(in[pos + 3]) << 24);
    if (length > maxFrameSize_) {
      // The malformed stream is the reason, whatever else the link saw meanwhile.
      l.failed = true;
      l.failure = "frame of " + std::to_string(length) + " bytes is over the limit of " + std::to_string(maxFrameSize_);
      l.received = 0;
      return;
    }
    if (l.received - pos - 4 < length) break;
    if (events.onData) events.onData(std::span<const std::uint8_t>(in + pos + 4, length));
    pos += 4 + length;
  }
  if (pos > 0) {
    std::memmove(l.inbox.data(), l.inbox.data() + pos, l.received - pos);
    l.received -= pos;
  }
  if (l.received == 0 && l.inbox.capacity() > kKeptCapacity) std::vector<std::uint8_t>().swap(l.inbox);
}

void TcpClientTransport::Poll() {
  if (!link_) return;
  if (link_->connecting) {
    // Connects finish on the shared loop: run it unless another client did since this one looked.
    if (seenRuns_ == context_->runs()) context_->Run();
    seenRuns_ = context_->runs();
  }
  polling_ = true;
  if (link_->newlyOpen) {
    link_->newlyOpen = false;
    connected_ = true;
    if (events.onConnected) events.onConnected();
  }
  sentThisRound_ = false;
  if (!disconnectRequested_) {
    link_->Write();  // what waited for the round, or what a full socket left over
    link_->Read();
    DeliverFrames();
  }
  polling_ = false;
  if (disconnectRequested_) {
    disconnectRequested_ = false;
    Disconnect();
    return;
  }
  if (link_->failed) {
    std::string reason = link_->failure;
    Close();
    if (!reason.empty() && events.onError) events.onError(reason);
    if (events.onDisconnected) events.onDisconnected();
  }
}

}  // namespace tessera
