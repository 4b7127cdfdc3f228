/*
 * Ticks the test world until a condition holds, testing it before each frame and once after the
 * last.
 */
#include "NetworkTestWorld.hpp"

#include <chrono>
#include <thread>

namespace tessera::test {

bool NetworkTestWorld::TickUntil(const std::function<bool()>& done, int maxFrames, bool sleep) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Tick();
    if (sleep) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

}  // namespace tessera::test
