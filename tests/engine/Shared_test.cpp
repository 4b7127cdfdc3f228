/*
 * Checks small helpers with worked values: a string hash, rounding and movement functions, grid
 * cells, and named hooks picked by prefix. Apart from the hook set they are called as plain
 * functions on values, so the tables below need no setup. A hook set is filled once by chained add
 * calls; Run then calls the members whose names start with the given prefix on the object passed
 * in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "engine/Cell.hpp"
#include "engine/HookSet.hpp"
#include "engine/Mathf.hpp"
#include "engine/StableHash.hpp"

namespace tessera {
namespace {

TEST(StableHash, KnownValues) {
  struct Case {
    const char* text;
    std::int32_t expected;
  };
  // Starting at 23, each UTF-16 unit c makes the hash h * 31 + c, so "ab" gives 810 * 31 + 98 =
  // 25208. The text arrives as UTF-8 and must be decoded first: hashing the two bytes of U+00E9
  // one by one would give another value.
  const Case cases[] = {
      {"", 23},
      {"a", 810},                         // 23 * 31 + 97
      {"ab", 810 * 31 + 98},
      {"\xC3\xA9", 23 * 31 + 0xE9},       // one UTF-16 unit for U+00E9
      {"\xF0\x9F\x98\x80", (23 * 31 + 0xD83D) * 31 + 0xDE00},  // a surrogate pair
  };
  for (const auto& c : cases) EXPECT_EQ(GetStableHashCode(c.text), c.expected) << c.text;
  // Long names wrap around 32 bits and may read negative; the value must be the wrapped one.
  std::uint32_t h = 23;
  // Computed unsigned, where overflow wraps by definition; in signed arithmetic it would be
  // undefined.
  for (char ch : std::string("ThisIsALongMessageTypeName")) h = h * 31u + static_cast<unsigned char>(ch);
  EXPECT_EQ(GetStableHashCode("ThisIsALongMessageTypeName"), static_cast<std::int32_t>(h));
}

TEST(Mathf, NearestRoundsHalvesToEven) {
  const std::pair<float, int> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {62.5f, 62}, {-0.5f, 0},
                                          {-1.5f, -2}, {2.4999f, 2}, {2.5001f, 3}};
  for (auto [in, out] : cases) EXPECT_EQ(Mathf::RoundToInt(in), out) << in;
  EXPECT_EQ(Mathf::RoundToInt(1e20f), INT32_MAX) << "saturates";
  // Truncation goes towards zero; flooring would give -3.
  EXPECT_EQ(Mathf::TruncToInt(-2.7), -2);
  // Values too large for an int, infinities included, stop at the nearest limit, and NaN becomes
  // 0. Casting them directly would be undefined.
  const std::pair<double, std::int32_t> floors[] = {{-2.5, -3}, {2.999, 2}, {-0.0, 0}, {1e30, INT32_MAX},
                                                    {-1e30, INT32_MIN}, {HUGE_VAL, INT32_MAX},
                                                    {-HUGE_VAL, INT32_MIN}, {std::nan(""), 0}};
  for (auto [in, out] : floors) EXPECT_EQ(Mathf::FloorToInt(in), out) << in;
}

TEST(Mathf, PositionEqualityAndMoveTowards) {
  EXPECT_TRUE(Mathf::PositionsEqual(Vector2{1, 1}, Vector2{1.000001f, 1}));
  EXPECT_FALSE(Mathf::PositionsEqual(Vector2{1, 1}, Vector2{1.001f, 1}));
  // The target is 5 away and the step allows 10, so the move stops on the target and does not
  // overshoot.
  EXPECT_EQ(Mathf::MoveTowards(Vector2{0, 0}, Vector2{3, 4}, 10), (Vector2{3, 4}));
  // A step of 1 along a distance of 5 covers a fifth of the way: 3 / 5 and 4 / 5.
  Vector2 step = Mathf::MoveTowards(Vector2{0, 0}, Vector2{3, 4}, 1);
  EXPECT_NEAR(step.x, 0.6f, 1e-6);
  EXPECT_NEAR(step.y, 0.8f, 1e-6);
  EXPECT_EQ(Mathf::MoveTowards(5.0f, 1.0f, 1.5f), 3.5f);
}

TEST(Cell, OfAndCenterFollowFloor) {
  // Flooring puts -0.1 in cell -1; a cast would round it to 0 and make that cell twice as wide.
  EXPECT_EQ(Cell::Of({-0.1f, 2.99f}), (Cell{-1, 2}));
  EXPECT_EQ(Cell::Of({3.0f, 0.0f}), (Cell{3, 0}));
  EXPECT_EQ((Cell{-1, 2}).center(), (Vector2{-0.5f, 2.5f}));
  // Steps along both axes are added: 2 + 3 = 5.
  EXPECT_EQ((Cell{0, 0}).distance({-2, 3}), 5);
}

// Awake_B stands before Awake_A so that declaration order cannot be mistaken for alphabetical
// order.
struct Hooked {
  std::vector<std::string> calls;
  void Awake_B() { calls.push_back("Awake_B"); }
  void Awake_A() { calls.push_back("Awake_A"); }
  void OnAggro_X(int* who) { calls.push_back("OnAggro_X:" + std::to_string(*who)); }
  void OnSubmit_Y(const std::string& text) { calls.push_back("OnSubmit_Y:" + text); }
};

TEST(HookSet, RunsMatchingHooksInDeclarationOrderAndCachesPerPrefix) {
  static HookSet<Hooked> set;
  static bool declared = false;
  // The set is static and outlives the test body, so repeating the test in one process would
  // otherwise add the hooks twice.
  if (!declared) {
    set.add("Awake_B", &Hooked::Awake_B).add("Awake_A", &Hooked::Awake_A).add("OnAggro_X", &Hooked::OnAggro_X)
        .add("OnSubmit_Y", &Hooked::OnSubmit_Y);
    declared = true;
  }
  Hooked h;
  int who = 7;
  set.Run(h, "Awake_");
  set.Run(h, "OnAggro_", &who);
  set.Run(h, "OnSubmit_", std::string("hi"));
  // No hook has this prefix, and that is simply no call, not an error.
  set.Run(h, "Start_");
  EXPECT_EQ(h.calls, (std::vector<std::string>{"Awake_B", "Awake_A", "OnAggro_X:7", "OnSubmit_Y:hi"}));
  std::size_t cached = set.cachedPrefixCount();
  set.Run(h, "Awake_");
  EXPECT_EQ(set.cachedPrefixCount(), cached) << "a prefix is filtered once";
  EXPECT_EQ(set.Names("Awake_"), (std::vector<std::string>{"Awake_B", "Awake_A"}));
}

}  // namespace
}  // namespace tessera
