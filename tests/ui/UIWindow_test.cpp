// Window helpers: close options, dragging, keeping on screen, hiding the HUD, world-only panels.
#include "ui/UIWindow.hpp"

#include "ShellFixture.hpp"
#include "engine/Button.hpp"
#include "engine/CanvasGroup.hpp"
#include "engine/Input.hpp"
#include "engine/RectTransform.hpp"
#include "engine/UIScale.hpp"
#include "ui/UIDisablePanel.hpp"
#include "ui/UIHideCanvas.hpp"
#include "ui/UIKeepInScreen.hpp"
#include "ui/UISkin.hpp"

namespace tessera::test {
namespace {

using WindowTest = ShellFixture;

// The listener is told once whatever the option. The option then decides what becomes of the
// window.
TEST_F(WindowTest, EachCloseOptionTellsTheWindowAndThenDoesWhatItSays) {
  struct Case {
    UIWindow::CloseOption option;
    bool active, destroyed;
  };
  for (const Case& c : {Case{UIWindow::CloseOption::DoNothing, true, false},
                        Case{UIWindow::CloseOption::DeactivateWindow, false, false},
                        Case{UIWindow::CloseOption::DestroyWindow, true, true}}) {
    GameObject& w = UISkin::of(game()).Window(scene(), "Bag", {100, 100, 300, 200}, "Bag");
    UIWindow& handle = UIWindow::Add(scene(), w, c.option);
    int told = 0;
    handle.OnWindowClose.AddListener([&] { ++told; });
    Button* close = nullptr;
    // The close button is found by its name among the window's direct children, so renaming it or
    // nesting it deeper would stop the test at the assertion.
    for (Transform* child : w.transform().children()) {
      if (child->gameObject().name() == "Close") close = child->gameObject().GetComponent<Button>();
    }
    ASSERT_NE(close, nullptr);
    close->Click();
    EXPECT_EQ(told, 1);
    // Destruction is only requested at this point: the window is still there and still active, so
    // both flags can be read. The frame at the end of the loop comes after the last use of w.
    EXPECT_EQ(w.activeSelf(), c.active) << static_cast<int>(c.option);
    EXPECT_EQ(w.destroyRequested(), c.destroyed) << static_cast<int>(c.option);
    Frames(1);
  }
}

TEST_F(WindowTest, ADragOnTheTitleMovesTheWindowByThePointersMovementAtAnyScale) {
  for (float scale : {1.0f, 2.0f}) {
    // The screen size is fixed so that the expected rectangle can be worked out below from the
    // same numbers.
    UIScale::of(game()).screen = {1000, 800};
    UIScale::of(game()).setInterfaceScale(scale);
    GameObject& w = UISkin::of(game()).Window(scene(), "Bag", {100, 100, 300, 200}, "Bag");
    UIWindow& handle = UIWindow::Add(scene(), w, UIWindow::CloseOption::DeactivateWindow);
    int drags = 0;
    handle.OnWindowDrag.AddListener([&] { ++drags; });
    Input& input = Input::of(game());
    // The pointer moves in screen pixels, so the title's drawn rectangle is used, not its layout
    // values, which differ from it at scale 2.
    const Rect title = UIScale::of(game()).DrawnRect(*handle.gameObject().GetComponent<RectTransform>());
    input.SetPointerPosition(title.center());
    input.PressPointer(0);
    // Press, move and release each get a frame of their own, because the window has to see the
    // press at the old position before it can measure a movement.
    Frames(1);
    ASSERT_TRUE(handle.dragging()) << scale;
    input.SetPointerPosition(title.center() + Vector2{40.0f, -20.0f});
    Frames(1);
    input.ReleasePointer(0);
    Frames(1);
    EXPECT_FALSE(handle.dragging());
    // The drawn window followed the pointer exactly.
    const Rect moved = UIScale::of(game()).DrawnRect(*w.GetComponent<RectTransform>());
    // This is where the window was drawn before the drag. The difference must be (40, -20) at
    // scale 2 as well, so the handle has to convert pointer pixels into layout units and not add
    // them directly.
    const Rect before = UIScale::ScaleRoot({100, 100, 300, 200}, {1000, 800}, scale);
    EXPECT_NEAR(moved.x - before.x, 40.0f, 0.5f) << scale;
    EXPECT_NEAR(moved.y - before.y, -20.0f, 0.5f) << scale;
    EXPECT_GE(drags, 2);
    scene().Destroy(w);
    Frames(1);
  }
}

TEST(KeepInScreen, ThePanelsCornerIsClampedIntoTheScreen) {
  struct Case {
    Rect panel;
    Vector2 corner;
  };
  const Vector2 screen{800, 600};
  // A panel of width 100 at x 750 would end at 850 on a screen of 800, so its corner moves to 700,
  // and likewise y goes from 550 to 500. The 900 by 700 panel fits in neither direction and is
  // held at the corner (0, 0).
  for (const Case& c : {Case{{10, 10, 100, 100}, {10, 10}}, Case{{-50, 20, 100, 100}, {0, 20}},
                        Case{{750, 550, 100, 100}, {700, 500}}, Case{{100, -5, 100, 100}, {100, 0}},
                        Case{{300, 300, 900, 700}, {0, 0}}}) {
    const Vector2 got = UIKeepInScreen::Clamped(c.panel, screen);
    EXPECT_EQ(got.x, c.corner.x) << c.panel.x;
    EXPECT_EQ(got.y, c.corner.y) << c.panel.y;
  }
}

// Two helpers sit on the HUD: one fades it while a listed panel is open, the other shows the bars
// while there is a player. Both start in the opposite state, with the bank closed and nobody in
// the world.
TEST_F(WindowTest, TheHudHidesBehindAnOpenFullScreenPanelAndWorldPanelsNeedAPlayer) {
  GameObject& hud = scene().CreateObject("HUD");
  auto& group = hud.AddComponent<CanvasGroup>();
  GameObject& bank = scene().CreateObject("Bank");
  bank.SetActive(false);
  auto& hider = hud.AddComponent<UIHideCanvas>();
  hider.canvasGroup = Ref<CanvasGroup>(&group);
  hider.panels = {Ref<GameObject>(&bank)};
  GameObject& bars = scene().CreateObject("Bars");
  hud.AddComponent<UIDisablePanel>().panel = Ref<GameObject>(&bars);
  Frames(1);
  EXPECT_EQ(group.alpha, 1.0f);
  EXPECT_FALSE(bars.activeSelf());
  bank.SetActive(true);
  EnterWorld();
  Frames(1);
  EXPECT_EQ(group.alpha, 0.0f);
  EXPECT_TRUE(bars.activeSelf());
  // The hider brings the group back from 0 alone. With 0.5 it takes the value for another effect's
  // work and leaves it, though the bank is closed; once the alpha is 0 again, the next frame
  // restores it to 1.
  group.alpha = 0.5f;  // someone else's fade is left alone
  bank.SetActive(false);
  Frames(1);
  EXPECT_EQ(group.alpha, 0.5f);
  group.alpha = 0.0f;
  Frames(1);
  EXPECT_EQ(group.alpha, 1.0f);
}

}  // namespace
}  // namespace tessera::test
