/*
 * Checks a level gate on a window: when the component is enabled it compares the local player's
 * level with a minimum, then shows a blocking panel and disables a button, or does the reverse.
 */
#include "world/EnableLevelMin.hpp"

#include <gtest/gtest.h>

#include "WorldFixture.hpp"
#include "engine/Button.hpp"
#include "engine/Scene.hpp"
#include "world/WorldRegistry.hpp"

using namespace tessera;

TEST(EnableLevelMin, APlayerBelowTheLevelIsBlockedAndOneAtItIsNot) {
  tessera::testing::WorldFixture world(false);
  Game& game = world.game();
  tessera::testing::TestEntity& hero = world.Spawn(tessera::testing::TestEntity::Kind::Player);
  WorldRegistry::of(game).localPlayer = Ref<Entity>(static_cast<Entity&>(hero));
  GameObject& window = game.scene().CreateObject("Portal window");
  GameObject& panel = game.scene().CreateObject("Blocker", &window.transform());
  auto& button = game.scene().CreateObject("Go", &window.transform()).AddComponent<Button>();
  panel.SetActive(false);
  auto& gate = window.AddComponent<EnableLevelMin>();
  gate.panel = Ref<GameObject>(panel);
  gate.button = Ref<Button>(button);
  gate.lvlMin = 10;
  struct Case {
    std::int32_t level;
    bool blocked;
  };
  // Covers both sides of the limit of 10, and ends on a blocked level after two open ones, so the
  // gate must also close again.
  for (Case c : {Case{9, true}, Case{10, false}, Case{11, false}, Case{1, true}}) {
    hero.setLevel(c.level);
    // A level change alone is not expected to update the gate; switching it off and on makes it
    // check again.
    gate.setEnabled(false);
    gate.setEnabled(true);  // the window opens again
    EXPECT_EQ(panel.activeSelf(), c.blocked) << "level " << c.level;
    EXPECT_EQ(button.interactable, !c.blocked) << "level " << c.level;
  }
}
