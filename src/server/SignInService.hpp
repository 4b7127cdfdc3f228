#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "server/ServerSettings.hpp"

namespace tessera {

class AccountStore;
class LeaseStore;
class TokenStore;

// The fields of the client's LoginMsg.
struct LoginRequest {
  std::string idToken;
  std::string account;
  std::string password;  // the password proof
  std::string version;
};

enum class SignInOutcome : std::uint8_t {
  Admitted,    // answer LoginSuccessMsg with `token`
  Error,       // answer ErrorMsg with `errorText` and `causesDisconnect`
  ClearToken,  // answer ClearTokenMsg and disconnect: the presented sign-in token is no good
};

struct SignInDecision {
  SignInOutcome outcome = SignInOutcome::Error;
  std::string errorText;
  bool causesDisconnect = true;
  std::int64_t accountId = 0;
  std::string accountName;
  int adminLevel = 0;
  std::string token;  // the fresh sign-in token
};

// What can be checked of a login message without the store: on any thread, so that the costly
// part (the password proof, the identity token's signature) stays off the game loop.
struct SignInCheck {
  enum class Kind : std::uint8_t { Refused, Token, Identity, Guest };
  Kind kind = Kind::Refused;
  std::string refusal;       // Refused: the error text
  std::string verifiedName;  // Identity: the verified e-mail
  bool proofMatches = false; // Guest: the password proof is the one this build computes
};

// Decides who may enter, from the login message alone; the network layer only carries the answer.
// - A sign-in token (43 base64url characters) is checked and rotated; the account is the token's,
//   whatever the message's account field says. A bad or expired one gets the forget-token answer.
// - Any other idToken goes to the identity verifier, and the account is the verified e-mail's.
// - With no token, only a guest may enter, and only where guests are allowed: the password proof
//   is computable from the account name, so it is checked as a sanity check but never admits alone.
// An admitted account is held until release(), and a held account is refused a second time; with
// a lease store (servers sharing a database) the hold is also a lease in the database, and an
// account another server holds is refused with that server's name.
class SignInService {
 public:
  static constexpr std::size_t kMaxFieldBytes = 4096;
  // Returns the verified e-mail of an identity token, or nothing.
  using IdentityVerifier = std::function<std::optional<std::string>(std::string_view idToken, std::int64_t now)>;

  SignInService(const ServerSettings& settings, AccountStore& accounts, TokenStore& tokens, std::string version,
                IdentityVerifier verifier = nullptr, LeaseStore* leases = nullptr);

  // Both steps at once, on the thread that owns the store.
  SignInDecision signIn(const LoginRequest& request, std::int64_t now) { return decide(request, verify(request, now), now); }
  // The store-free part; safe on any thread while the service lives.
  SignInCheck verify(const LoginRequest& request, std::int64_t now) const;
  // The rest, against the store; on the thread that owns it.
  SignInDecision decide(const LoginRequest& request, const SignInCheck& check, std::int64_t now);
  void release(std::int64_t accountId);
  // Renews this server's leases (every third of the lease time); returns the accounts held here
  // whose lease another server has taken meanwhile (this server stalled past it): they must go.
  std::vector<std::int64_t> renewLeases(std::int64_t now);
  // At start: whatever an earlier run of this server held is free again.
  void releaseAllLeases();
  bool isHeld(std::int64_t accountId) const { return held_.count(accountId) != 0; }

  static constexpr const char* kOutdatedVersion = "Outdated version";
  static constexpr const char* kInvalidAccount = "Invalid account name";
  static constexpr const char* kGuestsRefused = "Guest sign-in is not allowed on this server";
  static constexpr const char* kIdentityRefused = "Sign-in failed: the identity could not be verified";
  static constexpr const char* kAlreadyLoggedIn = "This account is already logged in";
  static constexpr const char* kBanned = "This account is banned";
  static constexpr const char* kRestricted = "This server is reserved for administrators";
  static constexpr const char* kKindMismatch = "This account signs in another way";
  // Followed by the other server's name.
  static constexpr const char* kOnlineElsewhere = "This character is already online on another server: ";

 private:
  SignInDecision withToken(const LoginRequest& request, std::int64_t now);
  SignInDecision withIdentity(const SignInCheck& check, std::int64_t now);
  SignInDecision asGuest(const LoginRequest& request, const SignInCheck& check, std::int64_t now);
  SignInDecision admit(std::int64_t accountId, std::int64_t now, std::optional<std::string> rotatedToken);
  static SignInDecision Refuse(std::string text);
  std::int64_t leaseEnd(std::int64_t now) const;

  const ServerSettings& settings_;
  AccountStore& accounts_;
  TokenStore& tokens_;
  std::string version_;
  IdentityVerifier verifier_;
  LeaseStore* leases_;
  std::set<std::int64_t> held_;
};

}  // namespace tessera
