#include "netcode/TcpClientTransport.hpp"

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

// One connection's socket and buffers. The event loop's handlers hold it as well, so a handler
// that runs after its transport let go finds it still there, closed, and does nothing.
struct TcpClientTransport::Link : std::enable_shared_from_this<TcpClientTransport::Link> {
  Link(asio::io_context& io, std::size_t maxFrame) : resolver(io), socket(io), readLimit(2 * (maxFrame + 4) + kReadChunk) {}

  asio::ip::tcp::resolver resolver;
  asio::ip::tcp::socket socket;
  std::array<std::uint8_t, kReadChunk> readBuffer{};
  std::vector<std::uint8_t> inbox;  // received, not yet handed over as frames
  std::vector<std::uint8_t> outbox;
  std::vector<std::uint8_t> writing;
  // Past this much unread, reading waits for the owner's next Poll.
  std::size_t readLimit;
  bool reading = false;
  bool writeInFlight = false;
  bool open = false;        // the socket is connected
  bool newlyOpen = false;   // connected; the owner hears of it in its next Poll
  bool closed = false;      // the owner let go
  bool failed = false;      // the link broke; reported in the owner's next Poll
  std::string failure;

  void Fail(std::string reason) {
    if (failed) return;
    failed = true;
    failure = std::move(reason);
  }

  template <class Endpoints>
  void ConnectTo(const Endpoints& endpoints) {
    asio::async_connect(socket, endpoints, [self = shared_from_this()](const asio::error_code& ec, const auto&) {
      if (self->closed) return;
      if (ec) {
        self->Fail("cannot connect: " + ec.message());
        return;
      }
      asio::error_code ignored;
      self->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
      self->open = true;
      self->newlyOpen = true;
      self->Read();
      self->Write();
    });
  }

  void Read() {
    if (!open || closed || failed || reading || inbox.size() >= readLimit) return;
    reading = true;
    socket.async_read_some(asio::buffer(readBuffer), [self = shared_from_this()](const asio::error_code& ec, std::size_t n) {
      self->reading = false;
      if (self->closed) return;
      if (ec) {
        self->Fail(ec == asio::error::eof ? std::string() : ec.message());
        return;
      }
      self->inbox.insert(self->inbox.end(), self->readBuffer.begin(), self->readBuffer.begin() + static_cast<std::ptrdiff_t>(n));
      self->Read();
    });
  }

  void Write() {
    if (!open || closed || failed || writeInFlight || outbox.empty()) return;
    writing.swap(outbox);
    outbox.clear();
    writeInFlight = true;
    asio::async_write(socket, asio::buffer(writing), [self = shared_from_this()](const asio::error_code& ec, std::size_t) {
      self->writeInFlight = false;
      if (self->closed) return;
      if (ec) {
        self->Fail(ec.message());
        return;
      }
      if (self->writing.capacity() > kKeptCapacity) std::vector<std::uint8_t>().swap(self->writing);
      self->Write();
    });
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
  link_->Write();
}

void TcpClientTransport::Disconnect() {
  if (!link_) return;
  if (polling_) {
    disconnectRequested_ = true;  // the frame being handed over lives in the link's buffer
    return;
  }
  // What is queued goes out first: a blocking write of the remainder is short and only at close.
  if (link_->open && !link_->failed && !link_->writeInFlight && !link_->outbox.empty()) {
    asio::error_code ec;
    asio::write(link_->socket, asio::buffer(link_->outbox), ec);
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
  std::vector<std::uint8_t>& in = link_->inbox;
  std::size_t pos = 0;
  while (!disconnectRequested_ && in.size() - pos >= 4) {
    const std::uint32_t length = static_cast<std::uint32_t>(in[pos]) | (static_cast<std::uint32_t>(in[pos + 1]) << 8) |
                                 (static_cast<std::uint32_t>(in[pos + 2]) << 16) |
                                 (static_cast<std::uint32_t>(in[pos + 3]) << 24);
    if (length > maxFrameSize_) {
      // The malformed stream is the reason, whatever else the link saw meanwhile.
      link_->failed = true;
      link_->failure = "frame of " + std::to_string(length) + " bytes is over the limit of " + std::to_string(maxFrameSize_);
      in.clear();
      return;
    }
    if (in.size() - pos - 4 < length) break;
    if (events.onData) events.onData(std::span<const std::uint8_t>(in.data() + pos + 4, length));
    pos += 4 + length;
  }
  in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(pos));
  if (in.empty() && in.capacity() > kKeptCapacity) std::vector<std::uint8_t>().swap(in);
}

void TcpClientTransport::Poll() {
  if (!link_) return;
  if (seenRuns_ == context_->runs()) context_->Run();
  seenRuns_ = context_->runs();
  polling_ = true;
  if (link_->newlyOpen) {
    link_->newlyOpen = false;
    connected_ = true;
    if (events.onConnected) events.onConnected();
  }
  if (!disconnectRequested_) DeliverFrames();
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
    return;
  }
  link_->Read();  // a full inbox waited for this poll
}

}  // namespace tessera
