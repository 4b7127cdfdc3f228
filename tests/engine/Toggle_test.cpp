/*
 * A toggle reports each change except one made through the quiet setter.
 */
#include "engine/Toggle.hpp"

#include <gtest/gtest.h>

#include "engine/Game.hpp"

namespace tessera {
namespace {

TEST(Toggle, ClickFlipsAndWithoutNotifyStaysQuiet) {
  Game game;
  auto& toggle = game.scene().CreateObject("share").AddComponent<Toggle>();
  std::vector<bool> told;
  toggle.onValueChanged.AddListener([&](bool on) { told.push_back(on); });
  toggle.SetIsOnWithoutNotify(true);
  EXPECT_TRUE(toggle.Click());
  toggle.interactable = false;
  EXPECT_FALSE(toggle.Click());
  // A refused click leaves it off, and code can still switch it on while it is not interactable.
  toggle.setIsOn(true);
  EXPECT_EQ(told, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace tessera
