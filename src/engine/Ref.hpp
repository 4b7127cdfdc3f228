#pragma once

#include <memory>
#include <type_traits>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

namespace tessera {

// A handle to an object or a component that reads as empty once its target is gone. Use it for
// every reference kept past the current frame; a raw pointer never crosses a frame.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: reads like a null pointer
  Ref(T* target) { reset(target); }  // NOLINT: implicit, like assigning a pointer
  Ref(T& target) { reset(&target); }  // NOLINT

  void reset(T* target = nullptr) {
    target_ = target;
    lifetime_ = target != nullptr ? target->lifetime() : std::weak_ptr<const void>{};
  }

  T* get() const { return lifetime_.expired() ? nullptr : target_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  // Two handles are equal when they name the same live target, or are both empty.
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

 private:
  T* target_ = nullptr;
  std::weak_ptr<const void> lifetime_;
};

}  // namespace tessera
