/*
 * Checks a component that hides a panel while its entity is dead or gone and shows it again
 * afterwards. It looks for the entity among its parents unless one is assigned.
 */
#include "world/HideOnDeath.hpp"

#include <gtest/gtest.h>

#include "MonsterFixture.hpp"
#include "engine/SpriteRenderer.hpp"

namespace tessera {
namespace {

TEST(HideOnDeathTest, HidesThePanelWhileItsEntityIsDeadAndBringsItsRenderersBack) {
  testing::CreatureWorld world{false};
  auto& entity = world.Make<testing::OpenerPlayer>({}, "entity");
  entity.setHealth(entity.healthMax());
  GameObject& holder = world.scene().CreateObject("holder", &entity.transform());
  auto& hide = holder.AddComponent<HideOnDeath>();
  GameObject& panel = world.scene().CreateObject("panel", &holder.transform());
  auto& sprite = panel.AddComponent<SpriteRenderer>();
  hide.panel = panel;
  world.Frames(1);
  ASSERT_EQ(hide.entity.get(), &entity);
  EXPECT_TRUE(panel.activeSelf());

  // Either sign of death is enough alone: zero health in a living state, or DEAD with full health.
  // The unary plus turns both lambdas into plain function pointers, giving the list one element
  // type.
  for (auto kill : {+[](Entity& e) { e.setHealth(0); }, +[](Entity& e) { e.setState("DEAD"); }}) {
    kill(entity);
    world.Frames(1);
    EXPECT_FALSE(panel.activeSelf());
    // Switched off while hidden, so that the later check shows the component enabling it again.
    sprite.setEnabled(false);
    entity.setHealth(entity.healthMax());
    entity.setState("IDLE");
    world.Frames(1);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(sprite.enabled());
  }

  world.scene().Destroy(entity.gameObject());
  world.Frames(1);  // the panel goes with the entity here; nothing reads a gone entity
}

TEST(HideOnDeathTest, AGoneEntityHidesThePanel) {
  testing::CreatureWorld world{false};
  auto& entity = world.Make<testing::OpenerPlayer>({}, "entity");
  auto& hide = world.Make<HideOnDeath>({}, "loose");
  GameObject& panel = world.scene().CreateObject("panel", &hide.transform());
  hide.panel = panel;
  world.Frames(1);
  EXPECT_FALSE(panel.activeSelf());  // found no entity among its parents
  // Assigning the entity by hand works even after the search found none.
  hide.entity = entity;
  entity.setHealth(entity.healthMax());
  world.Frames(1);
  EXPECT_TRUE(panel.activeSelf());
  world.scene().Destroy(entity.gameObject());
  world.Frames(2);
  EXPECT_FALSE(panel.activeSelf());
}

}  // namespace
}  // namespace tessera
