#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace tessera {

// A fixed-rate loop that does not drift: each deadline is the previous one plus the period, never
// "now plus the period", so a slow tick is made up by the next ones. When the loop falls more than
// `maxCatchUp` ticks behind (a stall, a debugger), it runs that many and drops the rest rather than
// racing through a backlog; dropped ticks are counted. The time source and the sleep are injected,
// so tests step time by hand.
class TickLoop {
 public:
  using TimeSource = std::function<double()>;         // seconds, monotonic
  using Sleeper = std::function<void(double seconds)>;
  using Tick = std::function<void(double period)>;

  TickLoop(double periodSeconds, int maxCatchUp, TimeSource now, Sleeper sleep);
  // The steady clock and a real sleep.
  static TickLoop Steady(double periodSeconds, int maxCatchUp = 5);

  // Runs every tick that is due now; returns how many ran.
  int runDue(const Tick& tick);
  // runDue, then sleeps until the next deadline, until `stop` is set.
  void run(const std::atomic<bool>& stop, const Tick& tick);

  double period() const { return period_; }
  double nextDeadline() const { return next_; }
  std::int64_t ticks() const { return ticks_; }
  std::int64_t dropped() const { return dropped_; }

 private:
  double period_;
  int maxCatchUp_;
  TimeSource now_;
  Sleeper sleep_;
  double next_;
  std::int64_t ticks_ = 0;
  std::int64_t dropped_ = 0;
};

}  // namespace tessera
