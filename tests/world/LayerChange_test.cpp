/*
 * Checks how a facing direction becomes a sorting order. The first test puts a sprite, a sorting
 * group and the component on a child of an entity, sets the facing on the parent's movement
 * component and runs one frame per case. The second has no entity above the object, so the order
 * for facing down applies.
 */
#include "world/LayerChange.hpp"

#include <gtest/gtest.h>

#include "WorldFixture.hpp"
#include "engine/Scene.hpp"
#include "engine/SortingGroup.hpp"
#include "engine/SpriteRenderer.hpp"
#include "world/MovementManager.hpp"

using namespace tessera;

TEST(LayerChange, EachAxisFacingPicksItsOrderAndADiagonalKeepsThePreviousOne) {
  tessera::testing::WorldFixture world(false);
  Game& game = world.game();
  tessera::testing::TestEntity& hero = world.Spawn(tessera::testing::TestEntity::Kind::Player);
  MovementManager& move = hero.gameObject().AddComponent<MovementManager>();
  hero.movementManager = Ref<MovementManager>(move);
  GameObject& weapon = game.scene().CreateObject("Weapon", &hero.transform());
  auto& sprite = weapon.AddComponent<SpriteRenderer>();
  auto& group = weapon.AddComponent<SortingGroup>();
  auto& layer = weapon.AddComponent<LayerChange>();
  layer.layerDown = 2;
  layer.layerLeft = 3;
  layer.layerRight = 4;
  layer.layerUp = -1;
  struct Case {
    const char* name;
    Vector2 facing;
    std::int32_t order;
  };
  // The rows share one component and run in sequence, so a diagonal row depends on the row before
  // it: 3 survives after left, -1 after up. Reordering them changes the expected numbers.
  const Case cases[] = {
      {"down", Vector2::down(), 2},   {"left", Vector2::left(), 3},
      {"diagonal keeps left", Vector2{0.70710677f, 0.70710677f}, 3},
      {"right", Vector2::right(), 4}, {"up", Vector2::up(), -1},
      {"half a step keeps up", Vector2{0.5f, 0.0f}, -1},
  };
  for (const Case& c : cases) {
    move.direction = c.facing;
    game.Frame(0.02);
    EXPECT_EQ(sprite.sortingOrder, c.order) << c.name;
    EXPECT_EQ(group.sortingOrder, c.order) << c.name;
  }
}

TEST(LayerChange, WithoutAnEntityItFacesDown) {
  tessera::testing::WorldFixture world(false);
  GameObject& preview = world.game().scene().CreateObject("Preview");
  auto& sprite = preview.AddComponent<SpriteRenderer>();
  auto& layer = preview.AddComponent<LayerChange>();
  layer.layerDown = 7;
  world.game().Frame(0.02);
  EXPECT_EQ(sprite.sortingOrder, 7);
}
