/*
 * Hands out writers from one shared stack and takes them back as their leases end, so a buffer
 * already grown serves the next caller.
 */
#include "netcode/NetworkWriterPool.hpp"

namespace tessera {

namespace {
constexpr std::size_t kMaxPooled = 64;  // beyond this a returned writer is simply freed
}

NetworkWriterPool::Lease::~Lease() {
  // A moved-from lease holds no writer and has nothing to give back.
  if (!writer_) return;
  writer_->Reset();
  auto& p = pool();
  if (p.size() < kMaxPooled) p.push_back(std::move(writer_));
}

NetworkWriterPool::Lease NetworkWriterPool::Get() {
  auto& p = pool();
  if (p.empty()) return Lease(std::make_unique<NetworkWriter>());
  std::unique_ptr<NetworkWriter> w = std::move(p.back());
  p.pop_back();
  return Lease(std::move(w));
}

std::size_t NetworkWriterPool::available() { return pool().size(); }

std::vector<std::unique_ptr<NetworkWriter>>& NetworkWriterPool::pool() {
  static std::vector<std::unique_ptr<NetworkWriter>> writers;
  return writers;
}

}  // namespace tessera
