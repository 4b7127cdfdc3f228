// A sign-in request arrives from anyone who can reach the server: whatever its bytes, the
// reference account check must answer without crashing and admit only the guest or a holder of
// a token it issued. The password proof, which anyone can compute, must never be enough.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "net/LoginMsg.hpp"
#include "net/ReferenceLoginCheck.hpp"
#include "netcode/NetworkError.hpp"
#include "platform/Crypto.hpp"

namespace {
constexpr const char* kKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
constexpr const char* kSalt = "TesseraLocalSalt";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessera;
  static ReferenceLoginCheck check({.identityKeyHex = kKey, .passwordSalt = kSalt, .nowSeconds = [] {
                                      return std::int64_t{1'800'000'000};
                                    }});
  static std::string issued = check.IssueToken("kept_account");
  LoginMsg message;
  try {
    NetworkReader reader(std::span<const std::uint8_t>(data, size));
    message = LoginMsg::Read(reader);
  } catch (const NetworkError&) {
    return 0;
  }
  // Half the inputs carry the proof of their own account, so the check gets past it.
  if (size > 0 && (data[0] & 1) != 0) message.password = Crypto::PasswordProof("", kSalt, message.account);
  const LoginVerdict verdict = check.Check(message);
  if (verdict.kind == LoginVerdict::Kind::Admit) {
    // Only the guest (fresh, or back with a token issued to it) and the holder of the issued token.
    const bool guest = verdict.account == "accounttest";
    const bool holder = message.idToken == issued && verdict.account == "kept_account";
    if (!guest && !holder) std::abort();
    if (verdict.token.empty()) std::abort();
  }
  if (check.tokenCount() > 1024) {  // every guest admission issues a token: keep the table small
    check.RevokeAll();
    issued = check.IssueToken("kept_account");
  }
  return 0;
}
