/*
 * Checks that generated ids have the random, version 4 form and that the format test turns down
 * strings that are almost right.
 */
#include "engine/Guid.hpp"

#include <gtest/gtest.h>

#include <set>

namespace tessera {
namespace {

TEST(Guid, NewGuidsHaveTheVersion4FormAndDoNotRepeat) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    std::string g = NewGuid();
    ASSERT_TRUE(IsGuid(g)) << g;
    // Index 14 is the first character of the third group, after 8 + 1 + 4 + 1 characters, and
    // holds the version. Index 19 starts the fourth group and holds the variant.
    EXPECT_EQ(g[14], '4');
    EXPECT_NE(std::string("89ab").find(g[19]), std::string::npos);
    EXPECT_TRUE(seen.insert(g).second);
  }
}

TEST(Guid, IsGuidRejectsNearMisses) {
  // Upper case is accepted; one digit too few, a shifted hyphen, a letter beyond f and empty text
  // are not.
  const std::pair<const char*, bool> cases[] = {
      {"0f8fad5b-d9cb-469f-a165-70867728950e", true},
      {"0F8FAD5B-D9CB-469F-A165-70867728950E", true},
      {"0f8fad5b-d9cb-469f-a165-70867728950", false},
      {"0f8fad5bd-9cb-469f-a165-70867728950e", false},
      {"0f8fad5b-d9cb-469f-a165-70867728950g", false},
      {"", false},
  };
  for (auto [text, expected] : cases) EXPECT_EQ(IsGuid(text), expected) << text;
}

}  // namespace
}  // namespace tessera
