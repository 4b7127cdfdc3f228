// Identity tokens come from clients: the verifier must refuse any text it did not sign, and
// decoding must never misbehave.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/IdentityTokenVerifier.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessera;
  static const IdentityTokenVerifier verifier(std::string(64, '7'));
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string mac;
  if (auto token = IdentityToken::Decode(text, mac)) {
    // A decoded token re-encodes to the same fields.
    std::string again;
    if (IdentityToken::Decode(token->Encode("k"), again) != token) std::abort();
  }
  if (verifier.Verify(text, 1'800'000'000).ok()) std::abort();  // forging needs the key
  IdentityTokenVerifier::IsValidAccountEmail(text);
  return 0;
}
