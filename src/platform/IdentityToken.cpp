/*
 * Turns an identity token into its dotted text and back. Encode signs the fields as SignedText
 * lays them out, not the dotted text, so a verifier decodes first and then rebuilds the same bytes
 * from the decoded fields. Decode only takes the text apart under strict rules; comparing the MAC
 * is left to its caller. A change to SignedText, the prefix or the field order makes tokens
 * already issued fail.
 */
#include "platform/IdentityToken.hpp"

#include <array>
#include <charconv>
#include <vector>

#include "platform/Crypto.hpp"

namespace tessera {
namespace {

constexpr std::string_view kPrefix = "tid1";
constexpr std::string_view kBase64Url =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Old bits stay in buffer, but the 0x3F mask hides them until they shift out at the top. For "a"
// (0x61) the first six bits give 24, 'Y'; the two left over are filled up with zeros to 16, 'Q',
// so the text is "YQ".
std::string base64UrlEncode(std::string_view in) {
  std::string out;
  out.reserve((in.size() * 4 + 2) / 3);
  std::uint32_t buffer = 0;
  int bits = 0;
  for (unsigned char c : in) {
    buffer = (buffer << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out.push_back(kBase64Url[(buffer >> bits) & 0x3F]);
    }
  }
  if (bits > 0) out.push_back(kBase64Url[(buffer << (6 - bits)) & 0x3F]);
  return out;
}

std::optional<std::string> base64UrlDecode(std::string_view in) {
  // A single character left over carries six bits, too few for a byte, so the encoder cannot
  // produce such a length.
  if (in.size() % 4 == 1) return std::nullopt;
  std::string out;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char c : in) {
    const auto index = kBase64Url.find(c);
    if (index == std::string_view::npos) return std::nullopt;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(index);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  // Leftover bits must be zero, so each token has exactly one spelling.
  if ((buffer & ((1u << bits) - 1)) != 0) return std::nullopt;
  return out;
}

// The length keeps neighbouring fields apart under the MAC: "ab" and "c" give 2:ab1:c, while "a"
// and "bc" give 1:a2:bc.
void appendField(std::string& out, std::string_view field) {
  out += std::to_string(field.size());
  out += ':';
  out += field;
}

}  // namespace

std::string IdentityToken::SignedText() const {
  std::string text(kPrefix);
  text += '\n';
  appendField(text, email);
  appendField(text, provider);
  appendField(text, audience);
  appendField(text, nonce);
  appendField(text, std::to_string(expiresAt));
  return text;
}

std::string IdentityToken::Encode(std::string_view key) const {
  std::string out(kPrefix);
  for (std::string_view field : {std::string_view(email), std::string_view(provider),
                                 std::string_view(audience), std::string_view(nonce)}) {
    out += '.';
    out += base64UrlEncode(field);
  }
  out += '.';
  out += std::to_string(expiresAt);
  out += '.';
  out += Crypto::ToHex(Crypto::HmacSha256(key, SignedText()));
  return out;
}

std::optional<IdentityToken> IdentityToken::Decode(std::string_view text, std::string& macHex) {
  if (text.size() > kMaxEncodedLength) return std::nullopt;
  std::array<std::string_view, 7> parts;
  std::size_t count = 0;
  while (count < parts.size()) {
    const auto dot = text.find('.');
    parts[count++] = text.substr(0, dot);
    if (dot == std::string_view::npos) {
      // No dot follows this part, so text still holds it. Without emptying it the test after the
      // loop would take it for unread input.
      text = {};
      break;
    }
    text.remove_prefix(dot + 1);
  }
  if (count != parts.size() || !text.empty() || parts[0] != kPrefix) return std::nullopt;
  IdentityToken token;
  std::string* fields[] = {&token.email, &token.provider, &token.audience, &token.nonce};
  for (std::size_t i = 0; i < 4; ++i) {
    auto decoded = base64UrlDecode(parts[i + 1]);
    if (!decoded) return std::nullopt;
    *fields[i] = std::move(*decoded);
  }
  const std::string_view expiry = parts[5];
  const auto [end, error] = std::from_chars(expiry.data(), expiry.data() + expiry.size(), token.expiresAt);
  // from_chars stops at the first character that is not a digit, so end must have reached the end
  // of the part. The look at the first character catches what the number no longer shows: "-0"
  // parses as 0 and "007" as 7.
  if (expiry.empty() || error != std::errc{} || end != expiry.data() + expiry.size() ||
      token.expiresAt < 0 || expiry.front() == '-' || (expiry.size() > 1 && expiry.front() == '0')) {
    return std::nullopt;
  }
  // An HMAC-SHA256 is 32 bytes, hence 64 hex digits. macHex is written only after this last check,
  // so a refused text leaves it as it was.
  if (parts[6].size() != 64) return std::nullopt;
  macHex = std::string(parts[6]);
  return token;
}

}  // namespace tessera
