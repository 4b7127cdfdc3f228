#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessera {

// The records the identity services hand back. Every result reaches its callback on the main
// thread.

enum class AsyncStatus { Completed, Canceled, Faulted };

// What the dependency check of the authentication service found.
enum class DependencyStatus {
  Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailablePermission,
  UnavailableUpdating, UnavailableUpdaterequired, UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

struct DependencyCheckResult {
  bool completed = true;  // false: the check itself did not finish; see error
  DependencyStatus status = DependencyStatus::Available;
  std::string error;
};

// How the account provider's sign-in is set up.
struct ProviderSignInConfig {
  bool requestEmail = true;
  bool requestIdToken = true;
  std::string webClientId;
  bool useGameSignIn = false;
};

struct ProviderSignInResult {
  AsyncStatus status = AsyncStatus::Faulted;
  std::string idToken;  // secret: never log
  std::string email;
  std::string error;
  bool hasInnerError = false;  // false: the failure carries only a description
};

// Proof of a provider sign-in, exchanged at the authentication service for its own sign-in.
struct AuthCredential {
  std::string provider;           // IdentityToken::kGoogle or kApple
  std::string idToken;            // secret
  std::string rawNonce;           // Apple: the nonce before hashing
  std::string authorizationCode;  // Apple: secret
};

struct AuthSignInResult {
  AsyncStatus status = AsyncStatus::Faulted;
  int errorCode = 0;  // non-zero: an error of the authentication service itself
  std::string error;
  std::string email;  // the signed-in user's account
};

struct IdTokenResult {
  AsyncStatus status = AsyncStatus::Faulted;
  std::string token;  // secret
  std::string error;
};

struct AppleLoginRequest {
  bool requestFullName = true;
  bool requestEmail = true;
  std::string nonce;  // the hashed nonce
};

struct AppleLoginResult {
  bool ok = false;
  std::vector<std::uint8_t> identityToken;      // UTF-8 text as bytes; secret
  std::vector<std::uint8_t> authorizationCode;  // UTF-8 text as bytes; secret
  std::string email;
  std::string error;
};

}  // namespace tessera
