#include "netcode/TcpClientContext.hpp"

#include <asio.hpp>

namespace tessera {

struct TcpClientContext::Impl {
  asio::io_context io{1};  // one thread: the scheduler may skip waking others
};

TcpClientContext::TcpClientContext() : impl_(std::make_unique<Impl>()) {}

TcpClientContext::~TcpClientContext() = default;

asio::io_context& TcpClientContext::io() { return impl_->io; }

void TcpClientContext::Run() {
  impl_->io.poll();
  impl_->io.restart();
  ++runs_;
}

}  // namespace tessera
