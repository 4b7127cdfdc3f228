/*
 * Checks the budgets that limit sign-in attempts and failures per address and per account. admit
 * charges an attempt or names the budget that ran dry, failed charges a failure afterwards, and
 * prune drops idle keys. Time is passed in as seconds.
 */
#include "server/SignInThrottle.hpp"

#include <gtest/gtest.h>

using namespace tessera;

namespace {

using Verdict = SignInThrottle::Verdict;

// Each pair is a burst and a refill per second: {2, 0.5} allows two at once and gives one back
// every two seconds.
SignInThrottle::Limits Small() {
  SignInThrottle::Limits l;
  l.addressAttempts = {4, 1};
  l.addressFailures = {2, 0.5};
  l.accountAttempts = {3, 0.5};
  l.accountFailures = {2, 0.25};
  return l;
}

TEST(SignInThrottle, AnAddressSpendsItsBurstThenGetsOneAttemptPerRefill) {
  SignInThrottle t(Small());
  // Every attempt names another user, so only the address budget can run out. At 0.5 it has
  // regained half a token, which is not enough for an attempt.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t.admit("10.0.0.1", "user" + std::to_string(i), 0.0), Verdict::Allowed) << i;
  EXPECT_EQ(t.admit("10.0.0.1", "other", 0.0), Verdict::AddressThrottled);
  EXPECT_EQ(t.admit("10.0.0.2", "other", 0.0), Verdict::Allowed) << "another address has its own budget";
  EXPECT_EQ(t.admit("10.0.0.1", "other", 0.5), Verdict::AddressThrottled);
  EXPECT_EQ(t.admit("10.0.0.1", "other", 1.0), Verdict::Allowed) << "one token back after a second";
  EXPECT_EQ(t.admit("10.0.0.1", "other", 1.0), Verdict::AddressThrottled);
}

TEST(SignInThrottle, FailuresRunDryFirstAndRefusedAttemptsCostNothing) {
  SignInThrottle t(Small());
  EXPECT_EQ(t.admit("10.0.0.1", "a", 0.0), Verdict::Allowed);
  t.failed("10.0.0.1", "a", 0.0);
  EXPECT_EQ(t.admit("10.0.0.1", "b", 0.0), Verdict::Allowed);
  t.failed("10.0.0.1", "b", 0.0);
  // Two failures: the address is shut although two attempts of its burst are left.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(t.admit("10.0.0.1", "c", 0.1 * i), Verdict::AddressThrottled);
  // The refused ones spent nothing: the failure budget is back after its refill time.
  EXPECT_EQ(t.admit("10.0.0.1", "c", 2.0), Verdict::Allowed);
}

TEST(SignInThrottle, AnAccountIsLimitedAcrossAddressesWhateverItsSpelling) {
  SignInThrottle t(Small());
  EXPECT_EQ(t.admit("10.0.0.1", "Alice", 0.0), Verdict::Allowed);
  EXPECT_EQ(t.admit("10.0.0.2", "alice", 0.0), Verdict::Allowed);
  EXPECT_EQ(t.admit("10.0.0.3", "ALICE", 0.0), Verdict::Allowed);
  // Names are compared without regard to case, so the three spellings above used up one budget of
  // 3 from three addresses.
  EXPECT_EQ(t.admit("10.0.0.4", "alice", 0.0), Verdict::AccountThrottled);
  EXPECT_EQ(t.admit("10.0.0.4", "bob", 0.0), Verdict::Allowed) << "a refused account cost its address nothing";
}

TEST(SignInThrottle, KeysWhoseBudgetsAreFullAgainAreForgotten) {
  SignInThrottle t(Small());
  for (int i = 0; i < 100; ++i) t.admit("10.0.0." + std::to_string(i), "user" + std::to_string(i), 0.0);
  EXPECT_EQ(t.tracked(), 200u);
  t.prune(1.0);
  // After 1 s an address is back at 3 + 1 = 4 and full, while an account has 2 + 0.5 = 2.5 of 3
  // and reaches 3 only at 2 s. Dropping a full key changes no verdict, since a new key starts
  // full.
  EXPECT_EQ(t.tracked(), 100u) << "the addresses are full after 1 s, the accounts not yet";
  t.prune(2.0);
  EXPECT_EQ(t.tracked(), 0u);
}

}  // namespace
