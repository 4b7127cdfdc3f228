/*
 * Checks the bar above an entity, which shows health and mana by scaling two fills. A frame copies
 * the entity's percentages into the fills and switches the panel on or off by health alone. It
 * needs a local player to be registered.
 */
#include "world/HealthIndicator.hpp"

#include <gtest/gtest.h>

#include "MonsterFixture.hpp"
#include "engine/SpriteRenderer.hpp"
#include "world/WorldRegistry.hpp"

namespace tessera {
namespace {

class HealthIndicatorTest : public ::testing::Test {
 protected:
  testing::CreatureWorld world{false};
  testing::OpenerPlayer& entity = world.Make<testing::OpenerPlayer>({}, "entity");
  HealthIndicator& bar = world.Make<HealthIndicator>({}, "bar");
  GameObject& panel = world.scene().CreateObject("panel", &bar.transform());
  GameObject& fill = world.scene().CreateObject("fill", &panel.transform());
  GameObject& mana = world.scene().CreateObject("mana", &panel.transform());

  void SetUp() override {
    bar.m_Entity = entity;
    bar.m_Panel = panel;
    bar.m_FillBar = fill;
    bar.m_FillBarMana = mana;
    // Renderers start disabled, so finding them enabled later proves that the bar turned them on.
    for (GameObject* o : {&panel, &fill, &mana}) o->AddComponent<SpriteRenderer>().setEnabled(false);
    WorldRegistry::of(world.game()).localPlayer = entity;
  }
};

TEST_F(HealthIndicatorTest, ScalesTheFillsToThePercentages) {
  entity.setLevel(1);
  entity.setHealth(entity.healthMax() / 2);
  entity.setMana(entity.manaMax() / 4);
  panel.SetActive(false);  // a hidden panel comes back with its renderers on
  world.Frames(1);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_TRUE(panel.GetComponent<SpriteRenderer>()->enabled());
  EXPECT_TRUE(fill.GetComponent<SpriteRenderer>()->enabled());
  // Only the x scale carries the value: a percentage of 49 gives 0.49. It is built from the
  // truncated whole percentage, not from the exact ratio.
  EXPECT_EQ(fill.transform().localScale(), (Vector3{entity.healthPct() / 100.0f, 1.0f, 0.0f}));
  EXPECT_EQ(mana.transform().localScale(), (Vector3{entity.manaPct() / 100.0f, 1.0f, 0.0f}));
  EXPECT_EQ(bar.CacheHealthPct, entity.healthPct());
}

TEST_F(HealthIndicatorTest, HidesAtZeroHealthWhateverTheManaSays) {
  // Full mana would keep the panel visible if it had any say in the matter.
  entity.setMana(entity.manaMax());
  entity.setHealth(0);
  world.Frames(1);
  EXPECT_FALSE(panel.activeSelf());
  entity.setHealth(1);  // below one percent still reads 0
  world.Frames(1);
  EXPECT_FALSE(panel.activeSelf());
  entity.setHealth(entity.healthMax());
  world.Frames(1);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_EQ(fill.transform().localScale(), (Vector3{1.0f, 1.0f, 0.0f}));
}

TEST_F(HealthIndicatorTest, WaitsForALocalPlayer) {
  WorldRegistry::of(world.game()).localPlayer = nullptr;
  world.Frames(1);
  // No percentage can be -1, so finding it here shows that the frame stored nothing.
  EXPECT_EQ(bar.CacheHealthPct, -1);
}

}  // namespace
}  // namespace tessera
