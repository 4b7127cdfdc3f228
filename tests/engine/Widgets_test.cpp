// The interface widgets: what a press does in each state, and what setting a value tells.
#include <gtest/gtest.h>

#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GridLayoutGroup.hpp"
#include "engine/HorizontalLayoutGroup.hpp"
#include "engine/Image.hpp"
#include "engine/InputField.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Slider.hpp"
#include "engine/Toggle.hpp"
#include "engine/VerticalLayoutGroup.hpp"

namespace tessera {
namespace {

// Each of the three conditions is switched off alone, so a case fails for one reason only. The
// last one closes the parent and leaves the button's own settings on, which shows that a hidden
// ancestor is enough to block the click.
TEST(Button, RunsItsActionsOnlyWhenInteractableEnabledAndShown) {
  Game game;
  auto& parent = game.scene().CreateObject("window");
  auto& button = game.scene().CreateObject("buy", &parent.transform()).AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  struct Case {
    const char* name;
    bool interactable, enabled, parentActive;
    bool runs;
  };
  const Case cases[] = {
      {"ready", true, true, true, true},
      {"not interactable", false, true, true, false},
      {"component off", true, false, true, false},
      {"window closed", true, true, false, false},
  };
  for (const Case& c : cases) {
    button.interactable = c.interactable;
    button.setEnabled(c.enabled);
    parent.SetActive(c.parentActive);
    // One button and one counter serve all cases, so the clicks are compared with the count just
    // before.
    int before = clicks;
    EXPECT_EQ(button.Click(), c.runs) << c.name;
    EXPECT_EQ(clicks - before, c.runs ? 1 : 0) << c.name;
  }
}

// A listener removes a later one while the list is being run, and the removed one must not run
// even in that same click.
TEST(Button, OnlyActionReplacesTheOldOnesAndRemovalDuringAClickIsSafe) {
  Game game;
  auto& button = game.scene().CreateObject("confirm").AddComponent<Button>();
  std::vector<std::string> ran;
  button.onClick.AddListener([&] { ran.push_back("old"); });
  button.onClick.RemoveAllListeners();
  // Declared before the first listener, which captures it by reference; the real id is filled in
  // below, before any click reads it.
  ActionList<>::Id second = 0;
  button.onClick.AddListener([&] {
    ran.push_back("first");
    button.onClick.RemoveListener(second);
  });
  second = button.onClick.AddListener([&] { ran.push_back("second"); });
  button.Click();
  button.Click();
  // The second click removes an id that is already gone, which must do no harm. Neither "old" nor
  // "second" appears.
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "first"}));
}

TEST(Slider, ClampsRoundsAndNotifiesOnlyOnChange) {
  Game game;
  auto& slider = game.scene().CreateObject("amount").AddComponent<Slider>();
  std::vector<float> told;
  slider.onValueChanged.AddListener([&](float v) { told.push_back(v); });
  slider.setWholeNumbers(true);
  slider.setMaxValue(5);
  slider.setMinValue(1);  // moves the value from 0 to 1
  slider.setValue(2.5f);  // halves to even
  slider.setValue(2.0f);  // unchanged: quiet
  slider.setValue(99.0f);
  slider.SetValueWithoutNotify(3.0f);
  slider.setValue(std::numeric_limits<float>::quiet_NaN());
  // The 1 comes from raising the minimum, 2 from rounding 2.5, and 5 from clamping 99. Raising the
  // maximum left the value at 0 and so told nothing, and the quiet 3 and the NaN add no entry.
  EXPECT_EQ(told, (std::vector<float>{1, 2, 5}));
  EXPECT_EQ(slider.value(), 3.0f);
  // (3 - 1) / (5 - 1) = 0.5, measured from the minimum and not from zero.
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.5f);
  slider.setMaxValue(2);  // the bound pulls the value in and says so
  EXPECT_EQ(told.back(), 2.0f);
}

TEST(Toggle, ClickFlipsAndWithoutNotifyStaysQuiet) {
  Game game;
  auto& toggle = game.scene().CreateObject("share").AddComponent<Toggle>();
  std::vector<bool> told;
  toggle.onValueChanged.AddListener([&](bool on) { told.push_back(on); });
  toggle.SetIsOnWithoutNotify(true);
  EXPECT_TRUE(toggle.Click());
  toggle.interactable = false;
  EXPECT_FALSE(toggle.Click());
  toggle.setIsOn(true);
  // The quiet switch to on is missing from the list: the click turns it off, the refused click
  // adds nothing, and setIsOn tells true although the toggle is not interactable.
  EXPECT_EQ(told, (std::vector<bool>{false, true}));
}

TEST(InputField, CharacterLimitCountsCharactersNotBytes) {
  Game game;
  auto& field = game.scene().CreateObject("name").AddComponent<InputField>();
  field.setCharacterLimit(3);
  field.setText("h\xC3\xA9llo");  // "héllo"
  // The é takes two bytes, so three characters are four bytes here; a cut at three bytes would
  // have dropped the l.
  EXPECT_EQ(field.text(), "h\xC3\xA9l");
  field.AppendText("x");
  EXPECT_EQ(field.text(), "h\xC3\xA9l");
  // Zero lifts the field's own limit, but kMaxCharacters still holds. The field already has three
  // characters, so the append has to be cut to the room that is left.
  field.setCharacterLimit(0);
  field.AppendText(std::string(InputField::kMaxCharacters + 10, 'a'));
  EXPECT_EQ(InputField::CountCharacters(field.text()), static_cast<std::size_t>(InputField::kMaxCharacters));
}

TEST(InputField, SubmitAndEndEditCarryTheText) {
  Game game;
  auto& field = game.scene().CreateObject("chat").AddComponent<InputField>();
  std::vector<std::string> events;
  field.onSubmit.AddListener([&](const std::string& t) { events.push_back("submit:" + t); });
  field.onEndEdit.AddListener([&](const std::string& t) { events.push_back("end:" + t); });
  field.ActivateInputField();
  field.AppendText("hi");
  field.Submit();
  field.DeactivateInputField();
  field.DeactivateInputField();  // no focus any more: quiet
  // Exactly one end event follows the submit, however many times the field is deactivated, and
  // both carry the text as it stood.
  EXPECT_EQ(events, (std::vector<std::string>{"submit:hi", "end:hi"}));
}

TEST(Image, FillAmountStaysInTheUnitRange) {
  Game game;
  auto& image = game.scene().CreateObject("cooldown").AddComponent<Image>();
  // NaN must become 0 and not be stored: it compares unequal to everything, so a simple range
  // check could let it through.
  const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {2.0f, 1.0f},
                                           {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  for (auto [in, out] : cases) {
    image.setFillAmount(in);
    EXPECT_EQ(image.fillAmount(), out) << in;
  }
}

// Builds a layout group of a given size and hangs sized rows under it. The group's type is a
// template argument, while child() takes any component, so the same helper serves every layout.
class LayoutTest : public ::testing::Test {
 protected:
  template <class Layout>
  Layout& group(Vector2 size) {
    auto& o = game.scene().CreateObject("group");
    o.AddComponent<RectTransform>().size = size;
    return o.AddComponent<Layout>();
  }
  RectTransform& child(Component& group, Vector2 size, bool active = true) {
    auto& o = game.scene().CreateObject("row", &group.transform());
    auto& r = o.AddComponent<RectTransform>();
    r.size = size;
    o.SetActive(active);
    return r;
  }
  Game game;
};

TEST_F(LayoutTest, VerticalStacksShownChildrenFromTheTop) {
  auto& g = group<VerticalLayoutGroup>({100, 100});
  g.spacing = 5;
  auto& a = child(g, {100, 20});
  auto& hidden = child(g, {100, 20}, false);
  auto& b = child(g, {100, 30});
  hidden.anchoredPosition = {7, 7};
  game.Frame(0.016);  // layouts arrange late in the frame
  // Positions count up from the group's bottom: 100 - 20 = 80, then 80 - 5 - 30 = 45. The hidden
  // row takes neither height nor spacing and keeps the position it was given.
  EXPECT_EQ(a.anchoredPosition, Vector2(0, 80));
  EXPECT_EQ(b.anchoredPosition, Vector2(0, 45));
  EXPECT_EQ(hidden.anchoredPosition, Vector2(7, 7));
}

TEST_F(LayoutTest, HorizontalAndGrid) {
  auto& h = group<HorizontalLayoutGroup>({300, 40});
  h.spacing = 10;
  child(h, {50, 40});
  auto& second = child(h, {50, 40});
  // Called directly, so no frame is needed before the positions are read.
  h.Arrange();
  EXPECT_EQ(second.anchoredPosition, Vector2(60, 0));

  auto& grid = group<GridLayoutGroup>({140, 200});
  grid.cellSize = {40, 40};
  grid.spacing = {10, 10};
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 4; ++i) cells.push_back(&child(grid, {1, 1}));
  grid.Arrange();
  EXPECT_EQ(grid.columnCount(), 3);  // 40 + 10 + 40 + 10 + 40 = 140
  // The third cell sits in column 2: x is 2 * (40 + 10) = 100, and y is 200 - 40 = 160. The fourth
  // wraps to the next row, 50 lower at 110.
  EXPECT_EQ(cells[2]->anchoredPosition, Vector2(100, 160));
  EXPECT_EQ(cells[3]->anchoredPosition, Vector2(0, 110));
  // The grid also sets the size: the children came in as 1 by 1.
  EXPECT_EQ(cells[3]->size, Vector2(40, 40));
}

TEST_F(LayoutTest, ScreenRectAddsTheParentsCorners) {
  auto& g = group<VerticalLayoutGroup>({100, 100});
  g.GetComponent<RectTransform>()->anchoredPosition = {10, 20};
  auto& r = child(g, {5, 5});
  // No frame runs in this test, since the vertical layout would then place the child itself and
  // overwrite this position.
  r.anchoredPosition = {1, 2};
  EXPECT_EQ(r.screenRect(), (Rect{11, 22, 5, 5}));
  // The reverse of screenRect: the parent's corner is subtracted, so screen (0, 0) becomes 0 - 10
  // and 0 - 20.
  r.SetScreenPosition({0, 0});
  EXPECT_EQ(r.anchoredPosition, Vector2(-10, -20));
}

}  // namespace
}  // namespace tessera
