#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tessera {

// Timed continuations of one Game: run once after a delay or repeatedly, in due-time order
// (ties in the order they were scheduled), after the frame's Update phase.
class Scheduler {
 public:
  using TimerId = std::uint64_t;
  using Callback = std::function<void()>;

  // `now` is the scaled time of the Game's clock when the call is made. A continuation bound
  // to an owner is skipped and dropped once the owner is gone.
  TimerId After(double now, double delaySeconds, Callback fn, std::weak_ptr<const void> owner = {});
  TimerId Every(double now, double firstDelay, double interval, Callback fn,
                std::weak_ptr<const void> owner = {});
  bool Cancel(TimerId id);
  bool IsPending(TimerId id) const;
  std::size_t pendingCount() const { return timers_.size(); }

  // Runs every continuation due at or before `now`. Continuations scheduled while this runs
  // wait for the next call, so a zero delay never loops within one frame.
  void RunDue(double now);

 private:
  struct Timer {
    TimerId id;
    double due;
    double interval;  // <= 0: once
    Callback fn;
    std::weak_ptr<const void> owner;
    bool bound;
  };
  TimerId add(double due, double interval, Callback fn, std::weak_ptr<const void> owner);

  std::vector<Timer> timers_;
  TimerId nextId_ = 1;
};

}  // namespace tessera
