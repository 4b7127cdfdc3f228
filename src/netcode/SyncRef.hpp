#pragma once

#include <cstdint>
#include <functional>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"
#include "netcode/SyncVarBase.hpp"

namespace tessera {

// A replicated entity reference. It holds the net id, so a target that has not yet spawned on
// this client reads as nullptr now and resolves once it arrives.
template <class T>
class SyncRef : public SyncVarBase {
 public:
  using Hook = std::function<void(T* oldTarget, T* newTarget)>;

  explicit SyncRef(NetworkBehaviour* owner) : SyncVarBase(owner) {}

  T* get() const { return ResolveNetworkEntity<T>(NetworkObjectsOf(owner()), netId_); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  std::uint32_t netId() const { return netId_; }
  void set(const T* target) { setNetId(target == nullptr ? 0 : NetworkEntityNetId(target)); }
  SyncRef& operator=(const T* target) {
    set(target);
    return *this;
  }
  void setNetId(std::uint32_t netId) {
    if (netId == netId_) return;
    netId_ = netId;
    MarkDirty();
  }
  void onChange(Hook hook) { hook_ = std::move(hook); }

  void Write(NetworkWriter& writer) const override { writer.WriteUInt(netId_); }
  void Read(NetworkReader& reader) override {
    std::uint32_t received = reader.ReadUInt();
    if (received == netId_) return;
    T* old = get();
    netId_ = received;
    if (hook_) hook_(old, get());
  }

 private:
  std::uint32_t netId_ = 0;
  Hook hook_;
};

}  // namespace tessera
