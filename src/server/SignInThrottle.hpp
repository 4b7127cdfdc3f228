#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tessera {

// How often one address and one account may try to sign in: token buckets, refilled with the
// time passed in. Every attempt spends from the attempts budget; a failed one spends from the
// smaller failures budget too, so that guessing runs dry long before honest reconnections do.
// An attempt refused here spends nothing: a client that waits gets in.
class SignInThrottle {
 public:
  struct Rate {
    double burst;      // tokens when full
    double perSecond;  // refill
  };
  struct Limits {
    Rate addressAttempts{60, 30};
    Rate addressFailures{10, 0.5};
    Rate accountAttempts{6, 0.2};
    Rate accountFailures{5, 0.1};
  };
  enum class Verdict { Allowed, AddressThrottled, AccountThrottled };

  SignInThrottle() : SignInThrottle(Limits{}) {}
  explicit SignInThrottle(Limits limits) : limits_(limits) {}

  // Spends one attempt of the address and of the account when both budgets allow it.
  Verdict admit(std::string_view address, std::string_view account, double now);
  // A finished attempt that failed.
  void failed(std::string_view address, std::string_view account, double now);
  // Forgets keys whose budgets are full again, so that the tables stay small.
  void prune(double now);
  std::size_t tracked() const { return addresses_.size() + accounts_.size(); }
  const Limits& limits() const { return limits_; }

 private:
  struct Bucket {
    double tokens = -1;  // below 0: never used, full
    double at = 0;
    double Level(const Rate& rate, double now) const;
  };
  struct Budgets {
    Bucket attempts;
    Bucket failures;
  };
  static std::string AccountKey(std::string_view account);

  Limits limits_;
  std::unordered_map<std::string, Budgets> addresses_;
  std::unordered_map<std::string, Budgets> accounts_;
  double lastPrune_ = 0;
};

}  // namespace tessera
