#pragma once

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"
#include "netcode/SyncVarBase.hpp"

namespace tessera {

// A replicated value of any wire type. The server sets it; set() marks the bit dirty only when
// the value changes. The client's hook runs after a received, changed value is stored.
template <class T>
class SyncVar : public SyncVarBase {
  static_assert(!std::is_pointer_v<T>, "an entity reference is a SyncRef: a pointer must not outlive its frame");

 public:
  using Hook = std::function<void(const T& oldValue, const T& newValue)>;

  explicit SyncVar(NetworkBehaviour* owner, T initial = T{}) : SyncVarBase(owner), value_(std::move(initial)) {}

  const T& get() const { return value_; }
  operator const T&() const { return value_; }  // NOLINT: reads like the value
  void set(const T& value) {
    if (Same(value_, value)) return;
    value_ = value;
    MarkDirty();
  }
  SyncVar& operator=(const T& value) {
    set(value);
    return *this;
  }
  void onChange(Hook hook) { hook_ = std::move(hook); }

  void Write(NetworkWriter& writer) const override { writer.Write(value_); }
  void Read(NetworkReader& reader) override {
    T received = reader.Read<T>();
    if (Same(value_, received)) return;
    T old = std::exchange(value_, std::move(received));
    if (hook_) hook_(old, value_);
  }

 private:
  static bool Same(const T& a, const T& b) {
    if constexpr (std::equality_comparable<T>) {
      return a == b;
    } else {
      return false;  // a record without == counts as changed every time it is set
    }
  }

  T value_;
  Hook hook_;
};

}  // namespace tessera
