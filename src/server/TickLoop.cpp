/*
 * Runs ticks at a fixed rate from an injected clock and sleep. run() alternates runDue(), which
 * executes what is due and moves the deadline on, with a sleep towards that deadline. Ticks beyond
 * the catch-up limit are counted as dropped instead of run.
 */
#include "server/TickLoop.hpp"

#include <chrono>
#include <cmath>
#include <thread>

namespace tessera {

// Non-positive arguments fall back to 0.05 seconds and one tick. next_ is computed from now_ and
// period_, so it must stay declared after both.
TickLoop::TickLoop(double periodSeconds, int maxCatchUp, TimeSource now, Sleeper sleep)
    : period_(periodSeconds > 0 ? periodSeconds : 0.05),
      maxCatchUp_(maxCatchUp > 0 ? maxCatchUp : 1),
      now_(std::move(now)),
      sleep_(std::move(sleep)),
      next_(now_() + period_) {}

TickLoop TickLoop::Steady(double periodSeconds, int maxCatchUp) {
  auto now = [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
  auto sleep = [](double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  };
  return TickLoop(periodSeconds, maxCatchUp, now, sleep);
}

int TickLoop::runDue(const Tick& tick) {
  double now = now_();
  if (now < next_) return 0;
  // With a period of 0.05 and now 0.42 past the deadline, floor(8.4) + 1 = 9 ticks are due; a
  // limit of 5 drops 4.
  auto behind = static_cast<std::int64_t>(std::floor((now - next_) / period_)) + 1;
  int run = 0;
  if (behind > maxCatchUp_) {
    dropped_ += behind - maxCatchUp_;
    // Keep the phase: the deadlines stay on the original grid of periods.
    next_ += static_cast<double>(behind - maxCatchUp_) * period_;
    behind = maxCatchUp_;
  }
  for (; run < behind; ++run) {
    tick(period_);
    ++ticks_;
    next_ += period_;
  }
  return run;
}

void TickLoop::run(const std::atomic<bool>& stop, const Tick& tick) {
  while (!stop.load()) {
    runDue(tick);
    if (stop.load()) break;
    double wait = next_ - now_();
    // Sleep in short slices so a stop request is seen promptly even with long periods.
    if (wait > 0) sleep_(wait < 0.1 ? wait : 0.1);
  }
}

}  // namespace tessera
