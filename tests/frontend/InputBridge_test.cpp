/*
 * Hands made-up SDL events straight to the bridge and reads back what the game's input object
 * reports. Mouse, key and pointer changes can be read as soon as the event is handled, while new
 * touches and their phases appear once the bridge begins a frame. Positions are converted on the
 * way from SDL's top-left origin to pixels counted from the lower left. The fixture owns the game,
 * its input and the bridge, and its helpers build the events.
 */
#include "frontend/InputBridge.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Game.hpp"
#include "engine/Input.hpp"

namespace tessera {
namespace {

// A 400x300 point window drawn at twice the density, as on a high-density display.
class InputBridgeTest : public ::testing::Test {
 protected:
  // Points and pixels are given separately, 400x300 against 800x600, so both axes scale by 2.
  InputBridgeTest() : input_(Input::of(game_)), bridge_(input_) { bridge_.setScreen(400, 300, 800, 600); }

  // SDL_Event is a union, so the coordinates must go into the member that belongs to the event
  // type: motion for moves, button for presses and releases.
  void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = button;
    }
    bridge_.HandleEvent(e);
  }
  // SDL gives finger positions as fractions of the window from 0 to 1, measured from the top left,
  // not in points as for the mouse.
  void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    bridge_.HandleEvent(e);
  }
  void key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    bridge_.HandleEvent(e);
  }
  // One frame as the app runs it: events are in, the bridge hands over, the game reads,
  // the frame ends.
  void nextFrame() {
    // The old frame has to end before the bridge hands over the next one; otherwise one-frame
    // states such as a fresh key press would carry over.
    input_.EndFrame();
    bridge_.BeginFrame();
  }

  // Declaration order matters: input_ refers into game_, and bridge_ is built from input_.
  Game game_;
  Input& input_;
  InputBridge bridge_;
};

TEST_F(InputBridgeTest, MouseClicksArriveInPixelsFromTheLowerLeft) {
  mouse(SDL_MOUSEMOTION, 100, 50);
  // x is 100 * 2 = 200. y is flipped before scaling: (300 - 50) * 2 = 500.
  EXPECT_EQ(input_.mousePosition(), (Vector2{200.0f, 500.0f}));
  mouse(SDL_MOUSEBUTTONDOWN, 10, 290);
  EXPECT_TRUE(input_.GetMouseButtonDown(0));
  EXPECT_EQ(input_.mousePosition(), (Vector2{20.0f, 20.0f}));
  mouse(SDL_MOUSEBUTTONUP, 10, 290);
  EXPECT_TRUE(input_.GetMouseButtonUp(0)) << "a click within one frame is both down and up";
  mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
  // SDL numbers the right button 3; the game knows it as 1.
  EXPECT_TRUE(input_.GetMouseButton(1));
  mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_X1);  // ignored, no crash
}

TEST_F(InputBridgeTest, AQuickTapIsSeenAsBeganThenEnded) {
  finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f);
  finger(SDL_FINGERUP, 77, 0.25f, 0.5f);
  EXPECT_TRUE(input_.GetMouseButtonDown(0)) << "a tap is a click";
  // 0.25 of 800 is 200, and 0.5 of 600 is 300 from either edge. The pointer is already there
  // before the frame begins.
  EXPECT_EQ(input_.mousePosition(), (Vector2{200.0f, 300.0f}));
  // Down and up both came before this frame, yet the game must see them one after the other: Began
  // now, Ended in the next frame, and no touch in the one after.
  bridge_.BeginFrame();
  ASSERT_EQ(input_.touchCount(), 1u);
  EXPECT_EQ(input_.GetTouch(0).phase, Touch::Phase::Began);
  EXPECT_EQ(input_.GetTouch(0).position, (Vector2{200.0f, 300.0f}));
  nextFrame();
  ASSERT_EQ(input_.touchCount(), 1u);
  EXPECT_EQ(input_.GetTouch(0).phase, Touch::Phase::Ended);
  nextFrame();
  EXPECT_EQ(input_.touchCount(), 0u);
}

TEST_F(InputBridgeTest, OnlyTheFirstFingerDrivesThePointer) {
  finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f);
  finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f);
  finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f);  // a repeated down changes nothing
  bridge_.BeginFrame();
  ASSERT_EQ(input_.touchCount(), 2u);
  // The game's finger ids count from 0 in the order of landing, whatever ids SDL uses: here SDL's
  // 1 and 2 become 0 and 1.
  EXPECT_EQ(input_.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input_.GetTouch(1).fingerId, 1);
  // The first finger's place: 0.1 * 800 = 80 and (1 - 0.1) * 600 = 540. The second finger has left
  // the pointer alone.
  EXPECT_EQ(input_.mousePosition(), (Vector2{80.0f, 540.0f}));
  finger(SDL_FINGERMOTION, 2, 0.5f, 0.5f);
  finger(SDL_FINGERUP, 2, 0.5f, 0.5f);
  finger(SDL_FINGERMOTION, 9, 0.5f, 0.5f);  // never landed: ignored
  nextFrame();
  // Nothing was sent for the first finger since the last frame, so it is stationary.
  EXPECT_EQ(input_.GetTouch(0).phase, Touch::Phase::Stationary);
  EXPECT_EQ(input_.GetTouch(1).phase, Touch::Phase::Ended);
  EXPECT_TRUE(input_.GetMouseButton(0)) << "the first finger is still down";
  finger(SDL_FINGERMOTION, 1, 2.0f, -1.0f);  // out of the window: clamped to its corner
  // The fractions 2.0 and -1.0 are held to 1 and 0, which is the upper right corner.
  EXPECT_EQ(input_.mousePosition(), (Vector2{800.0f, 600.0f}));
}

TEST_F(InputBridgeTest, KeysMapRepeatsAreIgnoredAndFocusLossReleases) {
  struct Case {
    SDL_Keycode sym;
    KeyCode key;
  } cases[] = {{SDLK_a, KeyCode::A},           {SDLK_z, KeyCode::Z},         {SDLK_0, KeyCode::Alpha0},
               {SDLK_9, KeyCode::Alpha9},      {SDLK_F12, KeyCode::F12},     {SDLK_RETURN, KeyCode::Return},
               {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_CAPSLOCK, KeyCode::None}};
  // A key with no counterpart in the table, such as Caps Lock here, maps to None.
  for (const Case& c : cases) EXPECT_EQ(InputBridge::MapKey(c.sym), c.key) << c.sym;

  key(SDL_KEYDOWN, SDLK_w);
  EXPECT_TRUE(input_.GetKeyDown(KeyCode::W));
  nextFrame();
  // The key is still held, so this down comes without an up before it and carries the repeat mark.
  key(SDL_KEYDOWN, SDLK_w, 1);
  EXPECT_FALSE(input_.GetKeyDown(KeyCode::W)) << "auto-repeat is not a new press";
  mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
  // No frame begins after this finger lands, so losing the focus has to cancel a touch that the
  // game has not yet seen begin.
  finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  bridge_.HandleEvent(focus);
  EXPECT_FALSE(input_.GetKey(KeyCode::W));
  EXPECT_FALSE(input_.GetMouseButton(0));
  ASSERT_EQ(input_.touchCount(), 1u);
  EXPECT_EQ(input_.GetTouch(0).phase, Touch::Phase::Canceled);
  // The bridge has let go of the finger, although the game can still read its cancelled touch.
  EXPECT_EQ(bridge_.fingerCount(), 0u);
}

TEST_F(InputBridgeTest, TheInterfaceTestIsAskedAtThePointerOrThatFingersPosition) {
  bool overUi = false;
  Vector2 asked{-1.0f, -1.0f};
  // The callback holds references to the two locals, so it must not be called once the test body
  // has ended. It is cleared below.
  bridge_.setOverInterfaceTest([&](Vector2 at) {
    asked = at;
    return overUi;
  });
  EXPECT_FALSE(input_.IsPointerOverInterface());
  overUi = true;
  mouse(SDL_MOUSEMOTION, 40, 10);
  EXPECT_TRUE(input_.IsPointerOverInterface());
  EXPECT_EQ(asked, input_.mousePosition());
  finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
  finger(SDL_FINGERDOWN, 8, 0.75f, 0.5f);
  bridge_.BeginFrame();
  ASSERT_EQ(input_.touchCount(), 2u);
  // Asked with a finger id, the test gets that finger's position, x = 0.75 * 800 = 600, while the
  // pointer stays with the first finger at x = 200.
  EXPECT_TRUE(input_.IsPointerOverInterface(input_.GetTouch(1).fingerId));
  EXPECT_EQ(asked, input_.GetTouch(1).position) << "the second finger is not where the pointer is";
  // With no callback installed the answer is false, even though overUi is still true.
  bridge_.setOverInterfaceTest({});
  EXPECT_FALSE(input_.IsPointerOverInterface());
}

}  // namespace
}  // namespace tessera
