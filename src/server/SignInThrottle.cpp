/*
 * Token buckets with no timer behind them: a bucket stores a count and a time, and its present
 * level is worked out whenever it is asked for. admit() spends from the attempt budgets before a
 * sign-in, failed() from the failure budgets after one. Both build their keys the same way, so
 * they meet on the same entries.
 */
#include "server/SignInThrottle.hpp"

#include <algorithm>
#include <cctype>

namespace tessera {

namespace {
// Keys are bounded so that a client cannot make the table hold its long texts.
constexpr std::size_t kMaxKeyBytes = 64;
constexpr double kPruneEvery = 10.0;
}  // namespace

// With a burst of 6 and 0.2 per second, a bucket left at 0 holds 2 after 10 seconds and is full
// after 30. A clock that steps back adds nothing.
double SignInThrottle::Bucket::Level(const Rate& rate, double now) const {
  if (tokens < 0) return rate.burst;
  return std::min(rate.burst, tokens + std::max(0.0, now - at) * rate.perSecond);
}

std::string SignInThrottle::AccountKey(std::string_view account) {
  std::string key(account.substr(0, kMaxKeyBytes));
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

SignInThrottle::Verdict SignInThrottle::admit(std::string_view address, std::string_view account, double now) {
  if (now - lastPrune_ > kPruneEvery) prune(now);
  Budgets& a = addresses_[std::string(address.substr(0, kMaxKeyBytes))];
  if (a.attempts.Level(limits_.addressAttempts, now) < 1 || a.failures.Level(limits_.addressFailures, now) < 1) {
    return Verdict::AddressThrottled;
  }
  Budgets& u = accounts_[AccountKey(account)];
  if (u.attempts.Level(limits_.accountAttempts, now) < 1 || u.failures.Level(limits_.accountFailures, now) < 1) {
    return Verdict::AccountThrottled;
  }
  // Spending waits until both keys have passed, so a refusal lowers no level.
  a.attempts = {a.attempts.Level(limits_.addressAttempts, now) - 1, now};
  u.attempts = {u.attempts.Level(limits_.accountAttempts, now) - 1, now};
  return Verdict::Allowed;
}

void SignInThrottle::failed(std::string_view address, std::string_view account, double now) {
  Budgets& a = addresses_[std::string(address.substr(0, kMaxKeyBytes))];
  // Stopping at 0 matters: a negative count would read as never used, and so as full.
  a.failures = {std::max(0.0, a.failures.Level(limits_.addressFailures, now) - 1), now};
  Budgets& u = accounts_[AccountKey(account)];
  u.failures = {std::max(0.0, u.failures.Level(limits_.accountFailures, now) - 1), now};
}

void SignInThrottle::prune(double now) {
  lastPrune_ = now;
  // A full bucket acts just like a missing one, so dropping the entry changes no later answer.
  auto full = [now](const Budgets& b, const Rate& attempts, const Rate& failures) {
    return b.attempts.Level(attempts, now) >= attempts.burst && b.failures.Level(failures, now) >= failures.burst;
  };
  std::erase_if(addresses_, [&](const auto& e) { return full(e.second, limits_.addressAttempts, limits_.addressFailures); });
  std::erase_if(accounts_, [&](const auto& e) { return full(e.second, limits_.accountAttempts, limits_.accountFailures); });
}

}  // namespace tessera
