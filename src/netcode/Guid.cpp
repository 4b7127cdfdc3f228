/*
 * Converts GUIDs between dashed text and wire-order bytes. Parse and ToString go through the same
 * index table, one writing and the other reading, so a parsed value prints back in reading order.
 */
#include "netcode/Guid.hpp"

namespace tessera {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Text byte i (in reading order) goes to wire byte kWireIndex[i]: the first three fields swap.
constexpr std::array<int, 16> kWireIndex{3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

}  // namespace

std::optional<Guid> Guid::Parse(std::string_view text) {
  // 38 is the 36-character form plus two braces; a lone brace fails the next check.
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  if (text.size() != 36) return std::nullopt;
  Guid guid;
  std::size_t pos = 0;
  for (int i = 0; i < 16; ++i) {
    // Groups of 8, 4, 4, 4 and 12 digits put the dashes at these offsets.
    if (pos == 8 || pos == 13 || pos == 18 || pos == 23) {
      if (text[pos] != '-') return std::nullopt;
      ++pos;
    }
    int hi = HexValue(text[pos]);
    int lo = HexValue(text[pos + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // For text starting 00112233, byte 00 lands in bytes[3] and 33 in bytes[0].
    guid.bytes[static_cast<std::size_t>(kWireIndex[static_cast<std::size_t>(i)])] =
        static_cast<std::uint8_t>(hi * 16 + lo);
    pos += 2;
  }
  return guid;
}

std::string Guid::ToString() const {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    std::uint8_t b = bytes[static_cast<std::size_t>(kWireIndex[static_cast<std::size_t>(i)])];
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

bool Guid::empty() const {
  for (auto b : bytes) {
    if (b != 0) return false;
  }
  return true;
}

}  // namespace tessera
