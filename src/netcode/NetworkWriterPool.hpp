#pragma once

#include <memory>
#include <vector>

#include "netcode/NetworkWriter.hpp"

namespace tessera {

// Writers are reused rather than reallocated for every call and state. All game logic runs on
// one thread, so the pool needs no lock. A Lease hands its writer back, reset, when it ends.
class NetworkWriterPool {
 public:
  class Lease {
   public:
    explicit Lease(std::unique_ptr<NetworkWriter> writer) : writer_(std::move(writer)) {}
    ~Lease();
    Lease(Lease&&) noexcept = default;
    Lease& operator=(Lease&&) noexcept = default;
    NetworkWriter& operator*() const { return *writer_; }
    NetworkWriter* operator->() const { return writer_.get(); }

   private:
    std::unique_ptr<NetworkWriter> writer_;
  };

  static Lease Get();
  static std::size_t available();

 private:
  static std::vector<std::unique_ptr<NetworkWriter>>& pool();
};

}  // namespace tessera
