/*
 * Checks when a click runs a button's actions and how the action list behaves when it is changed.
 * Click reports whether it ran, which depends on the interactable flag, the component being
 * enabled and the parent object being active.
 */
#include "engine/Button.hpp"

#include <gtest/gtest.h>

#include "engine/Game.hpp"

namespace tessera {
namespace {

TEST(Button, RunsItsActionsOnlyWhenInteractableEnabledAndShown) {
  Game game;
  auto& parent = game.scene().CreateObject("window");
  // The button is a child of the window, so switching the window off hides it without touching the
  // button itself.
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
    // The counter runs on over all cases, so the difference is compared.
    int before = clicks;
    EXPECT_EQ(button.Click(), c.runs) << c.name;
    EXPECT_EQ(clicks - before, c.runs ? 1 : 0) << c.name;
  }
}

TEST(Button, OnlyActionReplacesTheOldOnesAndRemovalDuringAClickIsSafe) {
  Game game;
  auto& button = game.scene().CreateObject("confirm").AddComponent<Button>();
  std::vector<std::string> ran;
  button.onClick.AddListener([&] { ran.push_back("old"); });
  button.onClick.RemoveAllListeners();
  // Declared before the first action because that action captures it by reference; the real id is
  // filled in below, before any click.
  ActionList<>::Id second = 0;
  button.onClick.AddListener([&] {
    ran.push_back("first");
    button.onClick.RemoveListener(second);
  });
  second = button.onClick.AddListener([&] { ran.push_back("second"); });
  button.Click();
  button.Click();
  // The second action is removed while the first click is still running and is already skipped in
  // that same click.
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "first"}));
}

}  // namespace
}  // namespace tessera
