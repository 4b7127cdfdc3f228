/*
 * Checks the queue that moves slow proof checks off the game loop. An attempt goes in through
 * submit, which returns an empty string or the refusal text; workers check the proof, and collect
 * hands back the finished attempts. The caller's thread then runs decide and reports failures to
 * the queue itself.
 */
#include "server/SignInQueue.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "server/ServerCrypto.hpp"
#include "server/store/Store.hpp"
#include "TempDir.hpp"

using namespace tessera;

namespace {

// Member order matters: the stores are references into store, and the service is built from them
// and settings. Destruction runs in reverse, so the directory goes last, after the database in it
// is closed.
struct SignInQueueTest : ::testing::Test {
  TempDir dir;
  std::unique_ptr<Store> store = Store::Open(dir.file("s.db").string());
  AccountStore& accounts = store->accounts();
  TokenStore& tokens = store->tokens();
  ServerSettings settings = ServerSettings::Defaults();
  SignInService service{settings, accounts, tokens, "1.2.3"};

  LoginRequest guest(const std::string& account, bool rightProof = true) {
    return {"", account, rightProof ? ServerCrypto::PasswordProof("", settings.passwordSalt, account) : "00", "1.2.3"};
  }
  // Collects until `count` attempts are back (the workers run on their own).
  std::vector<SignInQueue::Finished> collect(SignInQueue& q, std::size_t count) {
    std::vector<SignInQueue::Finished> all;
    // Gives up after 2000 rounds of 2 ms, about four seconds, and may then return fewer than
    // count, so callers check the size.
    for (int i = 0; i < 2000 && all.size() < count; ++i) {
      for (auto& f : q.collect()) all.push_back(std::move(f));
      if (all.size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return all;
  }
};

TEST_F(SignInQueueTest, WorkersCheckTheProofAndTheGameLoopDecides) {
  SignInQueue q(service, {.workers = 2});
  EXPECT_EQ(q.submit(1, "10.0.0.1", guest("alice"), 0, 100), "");
  EXPECT_EQ(q.submit(2, "10.0.0.1", guest("bob", false), 0, 100), "");
  auto done = collect(q, 2);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(q.waiting(), 0u);
  // Two workers may finish in either order, so the connection id, not the position, tells which
  // attempt this is.
  for (const auto& f : done) {
    SignInDecision d = service.decide(f.request, f.check, 100);
    if (f.connectionId == 1) {
      EXPECT_EQ(d.outcome, SignInOutcome::Admitted) << d.errorText;
    } else {
      EXPECT_EQ(d.errorText, SignInService::kIdentityRefused);
    }
  }
  EXPECT_FALSE(accounts.findByName("bob")) << "a wrong proof opens no account";
}

TEST_F(SignInQueueTest, TheQueueIsBoundedInAllAndPerAddressAndFailuresThrottleTheirAddress) {
  SignInQueue::Limits limits{.workers = 1, .maxWaiting = 6, .maxWaitingPerAddress = 3};
  // A burst of 2 that refills at 0.01 per second: one failure takes 100 seconds to come back, so
  // none returns during the test.
  limits.throttle.addressFailures = {2, 0.01};
  SignInQueue q(service, limits);
  // The lone worker is slow enough (a PBKDF2 each) that nothing finishes in between.
  int queued = 0;
  std::vector<std::string> refusals;
  for (int i = 0; i < 4; ++i) {
    std::string r = q.submit(i, "10.0.0.1", guest("a" + std::to_string(i)), 0, 100);
    r.empty() ? ++queued : (refusals.push_back(r), 0);
  }
  // Each attempt has its own address, so only the overall limit can refuse here. With nothing
  // finished yet, 3 are waiting, 3 more fit and the last 2 find the queue full.
  for (int i = 0; i < 5; ++i) {
    std::string r = q.submit(10 + i, "10.0.0." + std::to_string(2 + i), guest("b" + std::to_string(i)), 0, 100);
    r.empty() ? ++queued : (refusals.push_back(r), 0);
  }
  EXPECT_LE(queued, 6);
  EXPECT_GE(queued, 4);
  EXPECT_EQ(refusals.front(), SignInQueue::kThrottledAddress) << "a fourth from one address";
  EXPECT_EQ(refusals.back(), SignInQueue::kBusy) << "the whole queue full";
  EXPECT_GE(q.refused(), 2u);

  // Two failed attempts shut 10.0.0.9 until its failures budget refills.
  for (auto& f : collect(q, static_cast<std::size_t>(queued))) (void)f;
  // Each failure uses another account name, so it is the address that runs dry and not an account.
  // The loop collects and reports one attempt before it submits the next.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(q.submit(20 + i, "10.0.0.9", guest("c" + std::to_string(i), false), 1, 100), "");
    auto back = collect(q, 1);
    ASSERT_EQ(back.size(), 1u);
    q.failed(back[0], 1);
  }
  // Refused although this proof is right: the address is judged before the proof is looked at. The
  // same account gets in from another address on the next line.
  EXPECT_EQ(q.submit(30, "10.0.0.9", guest("honest"), 1, 100), SignInQueue::kThrottledAddress);
  EXPECT_EQ(q.submit(31, "10.0.0.10", guest("honest"), 1, 100), "");
}

}  // namespace
