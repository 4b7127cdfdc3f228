#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/SignInService.hpp"
#include "server/SignInThrottle.hpp"

namespace tessera {

// Sign-in attempts on their way to a decision. The game loop submits each login message; the
// throttle and the bounds answer at once when the attempt may not go on, otherwise a worker
// thread runs the costly store-free check (SignInService::verify) and the game loop collects the
// results at its next tick, to decide them against the store there. So a flood of attempts costs
// the game loop a few map look-ups each, never a password proof.
class SignInQueue {
 public:
  struct Limits {
    int workers = 0;                    // 0: a quarter of the cores, 2 to 4
    std::size_t maxWaiting = 256;       // attempts queued or being checked, in all
    std::size_t maxWaitingPerAddress = 32;
    SignInThrottle::Limits throttle;
  };
  struct Finished {
    int connectionId = 0;
    std::string address;
    LoginRequest request;
    SignInCheck check;
  };

  static constexpr const char* kThrottledAddress =
      "Too many sign-in attempts from your address: wait a minute and try again";
  static constexpr const char* kThrottledAccount =
      "Too many sign-in attempts for this account: wait a minute and try again";
  static constexpr const char* kBusy = "The server is busy signing in other players: try again in a moment";

  SignInQueue(const SignInService& service, Limits limits);
  ~SignInQueue();
  SignInQueue(const SignInQueue&) = delete;
  SignInQueue& operator=(const SignInQueue&) = delete;

  // Game loop. Empty when the attempt is queued, else the text that refuses it. `now` is the
  // game clock (the throttle's), `unixNow` the calendar time the checks use.
  std::string submit(int connectionId, const std::string& address, LoginRequest request, double now,
                     std::int64_t unixNow);
  // Game loop: the attempts checked since the last call, in the order they finished.
  std::vector<Finished> collect();
  // Game loop: a collected attempt that the store refused.
  void failed(const Finished& attempt, double now) { throttle_.failed(attempt.address, attempt.request.account, now); }

  std::size_t waiting() const;
  int workers() const { return static_cast<int>(threads_.size()); }
  std::uint64_t refused() const { return refused_; }

 private:
  struct Job {
    Finished attempt;
    std::int64_t unixNow = 0;
  };
  void Work();

  const SignInService& service_;
  Limits limits_;
  SignInThrottle throttle_;
  std::map<std::string, std::size_t> waitingByAddress_;  // game loop only
  std::uint64_t refused_ = 0;                            // game loop only

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::vector<Finished> done_;
  std::size_t inFlight_ = 0;  // queued or being checked
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace tessera
