#include "engine/Scheduler.hpp"

#include <algorithm>

namespace tessera {

Scheduler::TimerId Scheduler::add(double due, double interval, Callback fn, std::weak_ptr<const void> owner) {
  // A weak_ptr made from nothing and one whose object died both report expired(); tell them
  // apart once, here, while the owner (if any) is still alive.
  bool bound = !owner.expired();
  TimerId id = nextId_++;
  timers_.push_back({id, due, interval, std::move(fn), std::move(owner), bound});
  return id;
}

Scheduler::TimerId Scheduler::After(double now, double delaySeconds, Callback fn, std::weak_ptr<const void> owner) {
  return add(now + std::max(0.0, delaySeconds), 0.0, std::move(fn), std::move(owner));
}

Scheduler::TimerId Scheduler::Every(double now, double firstDelay, double interval, Callback fn,
                                    std::weak_ptr<const void> owner) {
  return add(now + std::max(0.0, firstDelay), std::max(interval, 1e-6), std::move(fn), std::move(owner));
}

bool Scheduler::Cancel(TimerId id) {
  auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
  if (it == timers_.end()) return false;
  it->fn = nullptr;  // erased on the next RunDue; safe to cancel from inside a continuation
  it->due = -1.0;
  return true;
}

bool Scheduler::IsPending(TimerId id) const {
  return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id && t.fn; });
}

void Scheduler::RunDue(double now) {
  const TimerId lastBeforeRun = nextId_ - 1;
  while (true) {
    // Pick the earliest due timer that existed before this run; ids break ties in order.
    auto best = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->id > lastBeforeRun || !it->fn || it->due > now) continue;
      if (best == timers_.end() || it->due < best->due || (it->due == best->due && it->id < best->id)) best = it;
    }
    if (best == timers_.end()) break;
    if (best->bound && best->owner.expired()) {
      best->fn = nullptr;
      continue;
    }
    Callback fn = best->fn;
    if (best->interval > 0.0) {
      best->due += best->interval;  // from the planned time, so repeats do not drift
      if (best->due <= now) best->due = now + best->interval;  // a long frame skips, not bursts
    } else {
      best->fn = nullptr;
    }
    fn();  // may add or cancel timers; `best` is not used after this
  }
  std::erase_if(timers_, [](const Timer& t) { return !t.fn; });
}

}  // namespace tessera
