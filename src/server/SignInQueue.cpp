/*
 * Moves sign-in checks off the game loop. submit puts an accepted attempt in jobs_, a worker
 * checks it and moves it to done_, and collect hands it back to the game loop. The mutex guards
 * both containers, inFlight_ and stopping_; the throttle and the per-address counts stay on the
 * game loop and need no lock.
 */
#include "server/SignInQueue.hpp"

#include <algorithm>

namespace tessera {

SignInQueue::SignInQueue(const SignInService& service, Limits limits)
    : service_(service), limits_(limits), throttle_(limits.throttle) {
  int count = limits_.workers;
  // 12 cores give 3 workers; an unknown core count reads as 0 and gives 2.
  if (count <= 0) count = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 4, 2, 4);
  for (int i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
}

// Attempts still queued are dropped, while a check already running is finished before join
// returns.
SignInQueue::~SignInQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

std::string SignInQueue::submit(int connectionId, const std::string& address, LoginRequest request, double now,
                                std::int64_t unixNow) {
  auto refuse = [this](const char* text) {
    ++refused_;
    return std::string(text);
  };
  // Bounds first: they spend nothing, so a client refused for them loses no budget.
  if (waiting() >= limits_.maxWaiting) return refuse(kBusy);
  if (auto it = waitingByAddress_.find(address);
      it != waitingByAddress_.end() && it->second >= limits_.maxWaitingPerAddress) {
    return refuse(kThrottledAddress);
  }
  switch (throttle_.admit(address, request.account, now)) {
    case SignInThrottle::Verdict::AddressThrottled: return refuse(kThrottledAddress);
    case SignInThrottle::Verdict::AccountThrottled: return refuse(kThrottledAccount);
    case SignInThrottle::Verdict::Allowed: break;
  }
  ++waitingByAddress_[address];
  {
    std::lock_guard lock(mutex_);
    ++inFlight_;
    jobs_.push_back(Job{Finished{connectionId, address, std::move(request), {}}, unixNow});
  }
  wake_.notify_one();
  return {};
}

std::vector<SignInQueue::Finished> SignInQueue::collect() {
  std::vector<Finished> out;
  {
    std::lock_guard lock(mutex_);
    out.swap(done_);
  }
  for (const Finished& f : out) {
    // Entries are erased at zero, or the map would grow with each address ever seen.
    auto it = waitingByAddress_.find(f.address);
    if (it != waitingByAddress_.end() && --it->second == 0) waitingByAddress_.erase(it);
  }
  return out;
}

std::size_t SignInQueue::waiting() const {
  std::lock_guard lock(mutex_);
  return inFlight_ + done_.size();
}

void SignInQueue::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // Unlocked during the check, so workers run in parallel and submit never waits for a proof.
    lock.unlock();
    job.attempt.check = service_.verify(job.attempt.request, job.unixNow);
    lock.lock();
    --inFlight_;
    done_.push_back(std::move(job.attempt));
  }
}

}  // namespace tessera
