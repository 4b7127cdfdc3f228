/*
 * Decides who may enter, in two stages. verify looks at the request alone, without the stores, and
 * sorts it into a refusal, a token, a verified identity or a guest. decide then takes that result
 * to the stores: each kind finds its account in its own way, and all of them end in admit, which
 * applies the bans, restrictions and session rules. An admitted account is recorded in held_ and,
 * where a lease store is present, leased under this server's name until release.
 */
#include "server/SignInService.hpp"

#include <cmath>

#include "server/store/AccountStore.hpp"
#include "server/store/LeaseStore.hpp"
#include "server/ServerCrypto.hpp"
#include "server/store/TokenStore.hpp"

namespace tessera {

SignInService::SignInService(const ServerSettings& settings, AccountStore& accounts, TokenStore& tokens,
                             std::string version, IdentityVerifier verifier, LeaseStore* leases)
    : settings_(settings),
      accounts_(accounts),
      tokens_(tokens),
      version_(std::move(version)),
      verifier_(std::move(verifier)),
      leases_(leases) {}

// Rounds up so a lease is never shorter than configured: 30.5 seconds gives now + 31.
std::int64_t SignInService::leaseEnd(std::int64_t now) const {
  return now + static_cast<std::int64_t>(std::ceil(settings_.leaseSeconds));
}

void SignInService::release(std::int64_t accountId) {
  held_.erase(accountId);
  if (leases_ != nullptr) leases_->release(accountId, settings_.serverName);
}

// Returns the held accounts whose lease the store did not renew: holding {1, 2, 3} with {1, 3}
// renewed yields {2}. The lost ones stay in held_ until release is called for them.
std::vector<std::int64_t> SignInService::renewLeases(std::int64_t now) {
  if (leases_ == nullptr) return {};
  std::vector<std::int64_t> kept = leases_->renew(settings_.serverName, leaseEnd(now));
  std::set<std::int64_t> still(kept.begin(), kept.end());
  std::vector<std::int64_t> lost;
  for (std::int64_t account : held_) {
    if (still.count(account) == 0) lost.push_back(account);
  }
  return lost;
}

void SignInService::releaseAllLeases() {
  if (leases_ != nullptr) leases_->releaseAll(settings_.serverName);
}

SignInDecision SignInService::Refuse(std::string text) {
  SignInDecision d;
  d.outcome = SignInOutcome::Error;
  d.errorText = std::move(text);
  d.causesDisconnect = true;
  return d;
}

SignInCheck SignInService::verify(const LoginRequest& r, std::int64_t now) const {
  SignInCheck c;
  auto refuse = [&c](const char* text) {
    c.kind = SignInCheck::Kind::Refused;
    c.refusal = text;
    return c;
  };
  // Sizes are checked first, so oversized fields never reach the verifier or the password proof.
  for (const std::string* field : {&r.idToken, &r.account, &r.password, &r.version}) {
    if (field->size() > kMaxFieldBytes) return refuse(kIdentityRefused);
  }
  if (r.version != version_) return refuse(kOutdatedVersion);
  if (TokenStore::IsWellFormed(r.idToken)) {
    c.kind = SignInCheck::Kind::Token;
    return c;
  }
  // A non-empty idToken that is not one of the server's own tokens must pass the verifier. It
  // never falls back to a guest login, and without a verifier it is refused.
  if (!r.idToken.empty()) {
    std::optional<std::string> name = verifier_ ? verifier_(r.idToken, now) : std::nullopt;
    if (!name) return refuse(kIdentityRefused);
    c.kind = SignInCheck::Kind::Identity;
    c.verifiedName = std::move(*name);
    return c;
  }
  c.kind = SignInCheck::Kind::Guest;
  // The costly PBKDF2, computed only where the answer can matter.
  if (settings_.allowGuests && AccountStore::IsValidName(r.account)) {
    // A client of another build (another salt) computes another proof.
    c.proofMatches = ServerCrypto::EqualConstantTime(r.password, ServerCrypto::PasswordProof("", settings_.passwordSalt, r.account));
  }
  return c;
}

// The check must come from verify for this same request, since the branches rely on what it
// established.
SignInDecision SignInService::decide(const LoginRequest& r, const SignInCheck& check, std::int64_t now) {
  switch (check.kind) {
    case SignInCheck::Kind::Refused: return Refuse(check.refusal);
    case SignInCheck::Kind::Token: return withToken(r, now);
    case SignInCheck::Kind::Identity: return withIdentity(check, now);
    case SignInCheck::Kind::Guest: break;
  }
  return asGuest(r, check, now);
}

SignInDecision SignInService::withToken(const LoginRequest& r, std::int64_t now) {
  // Check first and rotate only once the account may really enter, so a refused attempt (a
  // second session, a ban) does not spend the owner's token.
  auto accountId = tokens_.check(r.idToken, now);
  if (!accountId) {
    SignInDecision d;
    d.outcome = SignInOutcome::ClearToken;
    return d;
  }
  return admit(*accountId, now, r.idToken);
}

// Uses the name the verifier vouched for, not the account field the client sent. A first sign-in
// creates the account; an existing account of another kind is refused.
SignInDecision SignInService::withIdentity(const SignInCheck& check, std::int64_t now) {
  const std::string& name = check.verifiedName;
  if (!AccountStore::IsValidNameFor(AccountKind::Identity, name)) return Refuse(kInvalidAccount);
  auto account = accounts_.findByName(name);
  if (!account) account = accounts_.create(name, AccountKind::Identity, now);
  if (!account) return Refuse(kInvalidAccount);
  if (account->kind != AccountKind::Identity) return Refuse(kKindMismatch);
  return admit(account->id, now, std::nullopt);
}

SignInDecision SignInService::asGuest(const LoginRequest& r, const SignInCheck& check, std::int64_t now) {
  // These two conditions repeat those in verify, which skips the proof when they fail. Testing
  // them before proofMatches gives the client the actual reason instead of a failed proof.
  if (!settings_.allowGuests) return Refuse(kGuestsRefused);
  if (!AccountStore::IsValidName(r.account)) return Refuse(kInvalidAccount);
  if (!check.proofMatches) return Refuse(kIdentityRefused);
  auto account = accounts_.findByName(r.account);
  if (!account) account = accounts_.create(r.account, AccountKind::Guest, now);
  if (!account) return Refuse(kInvalidAccount);
  // A guest login names an account; it must never open one that proves itself another way.
  if (account->kind != AccountKind::Guest) return Refuse(kKindMismatch);
  return admit(account->id, now, std::nullopt);
}

// With a token passed in, that token is exchanged for a new one; with nullopt a fresh token is
// issued. The account is loaded again by id, so a token whose account is gone leads to ClearToken.
SignInDecision SignInService::admit(std::int64_t accountId, std::int64_t now, std::optional<std::string> rotatedToken) {
  auto account = accounts_.findById(accountId);
  if (!account) {
    SignInDecision d;
    d.outcome = SignInOutcome::ClearToken;
    return d;
  }
  if (account->banned) return Refuse(kBanned);
  // Admin-only and unlisted servers are closed at the door, not only hidden in the list.
  if (settings_.restriction != 0 && account->adminLevel == 0) return Refuse(kRestricted);
  if (isHeld(accountId)) return Refuse(kAlreadyLoggedIn);
  if (leases_ != nullptr) {
    // take returns the name of another server holding the account. It comes after the refusals
    // above, so an attempt they turn away leaves no lease behind.
    if (auto other = leases_->take(accountId, settings_.serverName, now, leaseEnd(now))) {
      return Refuse(kOnlineElsewhere + *other);
    }
  }

  SignInDecision d;
  if (rotatedToken) {
    auto next = tokens_.rotate(*rotatedToken, now);
    if (!next) {
      // The lease was taken a moment ago and nobody will play under it. Kept, it would lock the
      // account out of the other servers until it expired.
      if (leases_ != nullptr) leases_->release(accountId, settings_.serverName);
      d.outcome = SignInOutcome::ClearToken;
      return d;
    }
    d.token = next->token;
  } else {
    d.token = tokens_.issue(accountId, now).token;
  }
  accounts_.recordLogin(accountId, now);
  // Marked as held only once nothing can refuse the attempt any more; a mark set earlier would
  // make the next sign-in look like a second session.
  held_.insert(accountId);
  d.outcome = SignInOutcome::Admitted;
  d.causesDisconnect = false;
  d.accountId = accountId;
  d.accountName = account->name;
  d.adminLevel = account->adminLevel;
  return d;
}

}  // namespace tessera
