#include "netcode/TcpClientTransport.hpp"

#include <array>
#include <asio.hpp>

#include "netcode/TcpFrameReader.hpp"

namespace tessera {

struct TcpClientTransport::Impl {
  explicit Impl(std::size_t maxFrame) : frames(maxFrame) {}
  asio::io_context io;
  asio::ip::tcp::resolver resolver{io};
  asio::ip::tcp::socket socket{io};
  TcpFrameReader frames;
  std::array<std::uint8_t, 16 * 1024> readBuffer{};
  std::vector<std::uint8_t> outbox;
  std::vector<std::uint8_t> writing;
  bool writeInFlight = false;
  bool failed = false;      // the link broke; reported at the end of Poll
  std::string failure;
};

TcpClientTransport::TcpClientTransport(std::size_t batchSize, std::size_t maxFrameSize)
    : batchSize_(batchSize), maxFrameSize_(maxFrameSize) {}

TcpClientTransport::~TcpClientTransport() { Disconnect(); }

bool TcpClientTransport::Connect(std::string_view address, std::uint16_t port) {
  if (impl_) return false;
  impl_ = std::make_unique<Impl>(maxFrameSize_);
  impl_->resolver.async_resolve(std::string(address), std::to_string(port),
                                [this](const asio::error_code& ec, asio::ip::tcp::resolver::results_type results) {
                                  if (ec) {
                                    Fail("cannot resolve: " + ec.message());
                                    return;
                                  }
                                  asio::async_connect(impl_->socket, results,
                                                      [this](const asio::error_code& cec, const asio::ip::tcp::endpoint&) {
                                                        if (cec) {
                                                          Fail("cannot connect: " + cec.message());
                                                          return;
                                                        }
                                                        asio::error_code ignored;
                                                        impl_->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
                                                        connected_ = true;
                                                        if (events.onConnected) events.onConnected();
                                                        Read();
                                                        Write();
                                                      });
                                });
  return true;
}

void TcpClientTransport::Fail(const std::string& reason) {
  if (!impl_ || impl_->failed) return;
  impl_->failed = true;
  impl_->failure = reason;
}

void TcpClientTransport::Read() {
  impl_->socket.async_read_some(asio::buffer(impl_->readBuffer), [this](const asio::error_code& ec, std::size_t n) {
    if (!impl_ || impl_->failed) return;
    if (ec) {
      Fail(ec == asio::error::eof ? std::string() : ec.message());
      return;
    }
    std::string error;
    bool ok = impl_->frames.Feed(std::span(impl_->readBuffer.data(), n), [&](std::span<const std::uint8_t> frame) {
      if (impl_ && !impl_->failed && events.onData) events.onData(frame);
    }, error);
    if (!ok) {
      Fail(error);
      return;
    }
    if (impl_ && !impl_->failed) Read();
  });
}

void TcpClientTransport::Write() {
  if (!impl_ || !connected_ || impl_->writeInFlight || impl_->outbox.empty()) return;
  impl_->writing.swap(impl_->outbox);
  impl_->outbox.clear();
  impl_->writeInFlight = true;
  asio::async_write(impl_->socket, asio::buffer(impl_->writing), [this](const asio::error_code& ec, std::size_t) {
    if (!impl_) return;
    impl_->writeInFlight = false;
    if (ec) {
      Fail(ec.message());
      return;
    }
    Write();
  });
}

void TcpClientTransport::Send(std::span<const std::uint8_t> frame) {
  if (!impl_ || impl_->failed) return;
  if (frame.size() > maxFrameSize_) {
    if (events.onError) events.onError("outgoing frame of " + std::to_string(frame.size()) + " bytes is over the limit");
    return;
  }
  TcpFrameReader::AppendFrame(impl_->outbox, frame);
  Write();
}

void TcpClientTransport::Disconnect() {
  if (!impl_) return;
  if (polling_) {
    disconnectRequested_ = true;  // the io_context cannot go away under its own handlers
    return;
  }
  asio::error_code ec;
  // What is queued goes out first: a blocking write of the remainder is short and only at close.
  if (connected_ && !impl_->writeInFlight && !impl_->outbox.empty()) {
    asio::write(impl_->socket, asio::buffer(impl_->outbox), ec);
  }
  impl_->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
  impl_->socket.close(ec);
  impl_.reset();
  connected_ = false;
}

void TcpClientTransport::Poll() {
  if (!impl_) return;
  polling_ = true;
  impl_->io.poll();
  polling_ = false;
  impl_->io.restart();
  if (disconnectRequested_) {
    disconnectRequested_ = false;
    Disconnect();
    return;
  }
  if (impl_->failed) {
    std::string reason = impl_->failure;
    asio::error_code ec;
    impl_->socket.close(ec);
    impl_.reset();
    connected_ = false;
    if (!reason.empty() && events.onError) events.onError(reason);
    if (events.onDisconnected) events.onDisconnected();
  }
}

}  // namespace tessera
