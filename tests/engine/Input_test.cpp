/*
 * Drives pointer, key and touch state by hand and reads it back around Game::Frame. The tests take
 * the Input that belongs to a fresh Game, so no state leaks between them. A press or release shows
 * as an edge until the frame ends, while the held state lasts until the matching release.
 */
#include "engine/Input.hpp"

#include <gtest/gtest.h>

namespace tessera {
namespace {

TEST(Input, EdgesLastOneFrameAndHeldLastsUntilRelease) {
  Game game;
  Input& input = Input::of(game);
  input.PressPointer(0);
  input.PressKey(KeyCode::F);
  bool sawDown = false;
  // Runs inside the frame, so it shows that edges set before Frame are still visible to a Receive
  // callback; by the time Frame returns they have been cleared.
  game.AddStage(Game::Stage::Receive, [&] { sawDown = input.GetMouseButtonDown(0) && input.GetKeyDown(KeyCode::F); });
  game.Frame(0.016);
  EXPECT_TRUE(sawDown);
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_TRUE(input.GetKey(KeyCode::F));
  input.PressPointer(0);  // still held: no second press
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  input.ReleasePointer(0);
  input.ReleaseKey(KeyCode::F);
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_TRUE(input.GetKeyUp(KeyCode::F));
  EXPECT_FALSE(input.GetMouseButton(0));
  game.Frame(0.016);
  EXPECT_FALSE(input.GetMouseButtonUp(0));
  EXPECT_FALSE(input.GetKeyUp(KeyCode::F));
}

TEST(Input, OutOfRangeAsksAreQuietlyFalse) {
  Game game;
  Input& input = Input::of(game);
  input.PressPointer(7);
  input.PressKey(static_cast<KeyCode>(9999));
  EXPECT_FALSE(input.GetMouseButton(7));
  EXPECT_FALSE(input.GetMouseButton(-1));
  // Button 7 and key 9999 were both pressed above, so this holds only if presses outside the range
  // are discarded, not stored.
  EXPECT_FALSE(input.anyKey());
  EXPECT_EQ(input.GetTouch(3).fingerId, 0);
}

TEST(Input, TouchesAndTheInterfaceTest) {
  Game game;
  Input& input = Input::of(game);
  EXPECT_FALSE(input.IsPointerOverInterface());
  input.SetOverInterfaceTest([](std::int32_t id) { return id == 2; });
  EXPECT_TRUE(input.IsPointerOverInterface(2));
  EXPECT_FALSE(input.IsPointerOverInterface());
  input.SetTouches({{1, {10, 10}, Touch::Phase::Began}, {2, {20, 20}, Touch::Phase::Ended}});
  EXPECT_EQ(input.touchCount(), 2u);
  game.Frame(0.016);
  EXPECT_EQ(input.touchCount(), 1u);  // the ended finger is gone after its frame
  // A hundred touches go in at once; the list is cut to the limit.
  input.SetTouches(std::vector<Touch>(100));
  EXPECT_EQ(input.touchCount(), Input::kMaxTouches);
}

}  // namespace
}  // namespace tessera
