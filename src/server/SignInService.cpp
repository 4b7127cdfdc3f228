#include "server/SignInService.hpp"

#include "server/AccountStore.hpp"
#include "server/ServerCrypto.hpp"
#include "server/TokenStore.hpp"

namespace tessera {

SignInService::SignInService(const ServerSettings& settings, AccountStore& accounts, TokenStore& tokens,
                             std::string version, IdentityVerifier verifier)
    : settings_(settings), accounts_(accounts), tokens_(tokens), version_(std::move(version)), verifier_(std::move(verifier)) {}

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
  for (const std::string* field : {&r.idToken, &r.account, &r.password, &r.version}) {
    if (field->size() > kMaxFieldBytes) return refuse(kIdentityRefused);
  }
  if (r.version != version_) return refuse(kOutdatedVersion);
  if (TokenStore::IsWellFormed(r.idToken)) {
    c.kind = SignInCheck::Kind::Token;
    return c;
  }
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

  SignInDecision d;
  if (rotatedToken) {
    auto next = tokens_.rotate(*rotatedToken, now);
    if (!next) {
      d.outcome = SignInOutcome::ClearToken;
      return d;
    }
    d.token = next->token;
  } else {
    d.token = tokens_.issue(accountId, now).token;
  }
  accounts_.recordLogin(accountId, now);
  held_.insert(accountId);
  d.outcome = SignInOutcome::Admitted;
  d.causesDisconnect = false;
  d.accountId = accountId;
  d.accountName = account->name;
  d.adminLevel = account->adminLevel;
  return d;
}

}  // namespace tessera
