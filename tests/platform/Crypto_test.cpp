/*
 * Checks the hashing, key derivation, hex, random and nonce helpers against known vectors, edge
 * inputs and scripted randomness. Most nonce tests replace the random source, so that both the
 * text and the number of requests can be predicted. MakeRawNonce takes bytes 16 at a time, skips
 * values of 64 and above, and uses the others as indexes into the alphabet until it has 32
 * characters.
 */
#include "platform/Crypto.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <stdexcept>

namespace tessera {
namespace {

TEST(Crypto, KnownVectors) {
  EXPECT_EQ(Crypto::Sha256Hex("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Crypto::Sha256Hex("", Crypto::HexCase::Upper),
            "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
  // RFC 6070.
  EXPECT_EQ(Crypto::ToHex(Crypto::Pbkdf2HmacSha1("password", "salt", 1, 20)),
            "0c60c80f961f0e71f3a9b524af6012062fe037a6");
  EXPECT_EQ(Crypto::ToHex(Crypto::Pbkdf2HmacSha1("password", "salt", 4096, 20)),
            "4b007901b765489abead49d926f721d065a429c1");
  // The explicit lengths 9 and 5 keep the embedded zero bytes; built from the bare literals, the
  // views would end at the first one.
  EXPECT_EQ(Crypto::ToHex(Crypto::Pbkdf2HmacSha1(std::string_view("pass\0word", 9),
                                                 std::string_view("sa\0lt", 5), 4096, 16)),
            "56fa6aa75548099dcc37d7f03425e0c3");
  // RFC 4231, case 2.
  EXPECT_EQ(Crypto::ToHex(Crypto::HmacSha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(Crypto, Pbkdf2RefusesNonsenseParameters) {
  EXPECT_THROW(Crypto::Pbkdf2HmacSha1("p", "s", 0, 20), std::invalid_argument);
  EXPECT_THROW(Crypto::Pbkdf2HmacSha1("p", "s", 1, 0), std::invalid_argument);
}

TEST(Crypto, HexRoundTripAndRejects) {
  Crypto::Bytes bytes;
  ASSERT_TRUE(Crypto::FromHex("00fFa5", bytes));
  EXPECT_EQ(bytes, (Crypto::Bytes{0x00, 0xFF, 0xA5}));
  EXPECT_EQ(Crypto::ToHex(bytes, Crypto::HexCase::Upper), "00FFA5");
  for (const char* bad : {"0", "0g", "zz00", " 00"}) {
    EXPECT_FALSE(Crypto::FromHex(bad, bytes)) << bad;
    // A failed decode must empty the output. The first round proves it, since bytes still holds
    // the three values decoded above.
    EXPECT_TRUE(bytes.empty()) << bad;
  }
}

TEST(Crypto, ConstantTimeEquals) {
  EXPECT_TRUE(Crypto::ConstantTimeEquals("", ""));
  EXPECT_TRUE(Crypto::ConstantTimeEquals("abc", "abc"));
  EXPECT_FALSE(Crypto::ConstantTimeEquals("abc", "abd"));
  EXPECT_FALSE(Crypto::ConstantTimeEquals("abc", "abcd"));
}

TEST(Crypto, RandomBytesDiffer) {
  const auto a = Crypto::RandomBytes(32);
  const auto b = Crypto::RandomBytes(32);
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(Crypto::RandomBytes(0).empty());
}

TEST(Crypto, PasswordProofIsUpperHexAndDependsOnAccount) {
  // The salt is used as these 16 characters, not as the 8 bytes they would give when read as hex.
  const std::string salt = "0123456789abcdef";
  const std::string a = Crypto::PasswordProof("", salt, "alice@example.com");
  const std::string b = Crypto::PasswordProof("", salt, "bob@example.com");
  EXPECT_EQ(a.size(), 40u);
  EXPECT_EQ(a.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_NE(a, b);
  EXPECT_NE(a, Crypto::PasswordProof("", "fedcba9876543210", "alice@example.com"));
  // The account follows the salt directly: the proof is PBKDF2 over salt+account.
  EXPECT_EQ(a, Crypto::ToHex(Crypto::Pbkdf2HmacSha1("", salt + "alice@example.com", 10000, 20),
                             Crypto::HexCase::Upper));
  // Non-ASCII account names go in as their UTF-8 bytes.
  EXPECT_EQ(Crypto::PasswordProof("", salt, "j\xC3\xBCrgen"),
            Crypto::ToHex(Crypto::Pbkdf2HmacSha1("", salt + "j\xC3\xBCrgen", 10000, 20),
                          Crypto::HexCase::Upper));
}

// Feeds chosen bytes to the nonce maker, and records how it asked for them.
struct ScriptedRandom {
  std::deque<std::uint8_t> bytes;
  std::vector<std::size_t> requests;
  Crypto::RandomFill fill() {
    // The returned function keeps a pointer to this object, so the ScriptedRandom must outlive it.
    return [this](std::span<std::uint8_t> out) {
      requests.push_back(out.size());
      for (auto& b : out) {
        // Running dry throws, so a nonce maker that asks for more than the script holds fails the
        // test instead of looping.
        if (bytes.empty()) throw std::runtime_error("script exhausted");
        b = bytes.front();
        bytes.pop_front();
      }
    };
  }
};

TEST(Crypto, NonceAlphabetHas64CharactersAndNoUpperW) {
  EXPECT_EQ(Crypto::kNonceAlphabet.size(), 64u);
  EXPECT_EQ(Crypto::kNonceAlphabet.find('W'), std::string_view::npos);
  EXPECT_NE(Crypto::kNonceAlphabet.find('w'), std::string_view::npos);
  for (std::size_t i = 0; i < 64; ++i) {
    // find returns the first position, so a repeated character would give an index lower than i.
    EXPECT_EQ(Crypto::kNonceAlphabet.find(Crypto::kNonceAlphabet[i]), i) << "duplicate at " << i;
  }
}

TEST(Crypto, NonceDiscardsEveryByteFrom64To255) {
  ScriptedRandom random;
  // 192 discarded values (12 batches), then the 64 kept ones in order.
  for (int v = 64; v < 256; ++v) random.bytes.push_back(static_cast<std::uint8_t>(v));
  for (int v = 0; v < 64; ++v) random.bytes.push_back(static_cast<std::uint8_t>(v));
  const std::string nonce = Crypto::MakeRawNonce(random.fill());
  EXPECT_EQ(nonce, std::string(Crypto::kNonceAlphabet.substr(0, 32)));
  // The 192 discarded bytes fill 12 batches and the 32 kept ones fill 2 more, making 14 requests
  // of 16. That takes 224 of the 256 bytes, so the values 32 to 63 are never asked for.
  EXPECT_EQ(random.requests, std::vector<std::size_t>(14, 16));
  EXPECT_EQ(random.bytes.size(), 32u) << "the second half of the last batch is unused";
}

TEST(Crypto, NonceStopsMidBatchAndMixesKeptAndDiscarded) {
  ScriptedRandom random;
  for (int i = 0; i < 80; ++i) {
    random.bytes.push_back(i % 2 == 0 ? 63 : 64);  // kept, discarded, kept, ...
  }
  const std::string nonce = Crypto::MakeRawNonce(random.fill());
  EXPECT_EQ(nonce, std::string(32, '_'));
  // Each batch of 16 keeps 8 bytes, so 32 characters take 4 batches, or 64 of the 80 bytes. The
  // last one kept is the 15th byte of the fourth batch.
  EXPECT_EQ(random.requests.size(), 4u);
  EXPECT_EQ(random.bytes.size(), 16u);
}

TEST(Crypto, NonceFromASourceOfOnlyHighBytesFailsInsteadOfHanging) {
  // With 0xFF no byte is ever kept, so the maker has to give up by itself and throw.
  const auto high = [](std::span<std::uint8_t> out) { std::fill(out.begin(), out.end(), 0xFF); };
  EXPECT_THROW(Crypto::MakeRawNonce(high), std::runtime_error);
}

TEST(Crypto, RealNonceUsesOnlyTheAlphabetAndHashesToLowerHex) {
  const std::string nonce = Crypto::MakeRawNonce();
  ASSERT_EQ(nonce.size(), 32u);
  EXPECT_EQ(nonce.find_first_not_of(Crypto::kNonceAlphabet), std::string::npos);
  EXPECT_NE(nonce, Crypto::MakeRawNonce());
  const std::string hashed = Crypto::HashNonce(nonce);
  EXPECT_EQ(hashed.size(), 64u);
  EXPECT_EQ(hashed.find_first_not_of("0123456789abcdef"), std::string::npos);
  // HashNonce is plain SHA-256 over the nonce text, so it gives the same digest as the Sha256Hex
  // vector.
  EXPECT_EQ(Crypto::HashNonce("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace tessera
