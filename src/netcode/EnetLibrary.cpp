/*
 * Initialises ENet for its first user and shuts it down when the last one releases.
 */
#include "netcode/EnetLibrary.hpp"

#include <enet/enet.h>

namespace tessera {

bool EnetLibrary::Acquire() {
  if (users_ == 0 && enet_initialize() != 0) return false;
  ++users_;
  return true;
}

void EnetLibrary::Release() {
  if (users_ == 0) return;
  if (--users_ == 0) enet_deinitialize();
}

}  // namespace tessera
