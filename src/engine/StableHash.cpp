/*
 * Hashes UTF-8 text as if it were UTF-16, decoding one code point at a time and feeding it in as
 * one or two units. The sum stays unsigned so that overflow wraps; "A" gives 23 * 31 + 65 = 778.
 */
#include "engine/StableHash.hpp"

namespace tessera {
namespace {
// Decodes one UTF-8 sequence; a malformed byte counts as itself, so every input hashes.
std::uint32_t nextCodePoint(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  const std::uint8_t b0 = byte(i);
  const int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
  // ASCII, stray lead bytes and sequences cut off by the end of the text all leave here as one
  // byte.
  if (extra <= 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return b0;
  }
  std::uint32_t cp = b0 & (0x3Fu >> extra);
  for (int k = 1; k <= extra; ++k) {
    const std::uint8_t b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return b0;
    }
    cp = (cp << 6) | (b & 0x3Fu);
  }
  i += extra + 1;
  return cp;
}
}  // namespace

std::int32_t GetStableHashCode(std::string_view utf8) {
  std::uint32_t h = 23;
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::uint32_t cp = nextCodePoint(utf8, i);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, giving units 0xD83D and 0xDE00.
      cp -= 0x10000;
      h = h * 31u + (0xD800u + (cp >> 10));
      h = h * 31u + (0xDC00u + (cp & 0x3FFu));
    } else {
      h = h * 31u + cp;
    }
  }
  return static_cast<std::int32_t>(h);
}

}  // namespace tessera
