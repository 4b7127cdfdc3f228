#pragma once

namespace tessera {

// ENet's global start-up and clean-up, counted so each transport can hold it.
class EnetLibrary {
 public:
  static bool Acquire();
  static void Release();

 private:
  static inline int users_ = 0;
};

}  // namespace tessera
