/*
 * Checks two interface components that follow the local player held in the WorldRegistry: a panel
 * shown while a free item is within reach, and a map object placed at the player's position. Both
 * read the registry when Refresh is called, so a test changes the state first and then refreshes.
 * With no local player set, both hide their object.
 */
#include "player/UIInteraction.hpp"

#include <gtest/gtest.h>

#include "PlayerFixture.hpp"
#include "engine/Scene.hpp"
#include "player/UIMiniMap.hpp"
#include "world/WorldRegistry.hpp"

namespace tessera {
namespace {

class Drop : public Component, public WorldDrop {
 public:
  // The tests use 0 for a drop that is free to take; another id reserves it for someone else.
  std::uint32_t owner = 0;
  std::uint32_t playerAttributionId() const override { return owner; }
  Vector2 dropPosition() const override { return transform().position().xy(); }
};

TEST(UIInteraction, TheButtonShowsForTheFirstFreeItemWithinReach) {
  testing::SoloPlayer solo(false);
  WorldRegistry& world = WorldRegistry::of(solo.game());
  GameObject& buttonObject = solo.game().scene().CreateObject("button");
  auto& button = buttonObject.AddComponent<UIInteraction>();
  GameObject& panel = solo.game().scene().CreateObject("panel");
  button.Panel = Ref<GameObject>(&panel);
  auto drop = [&](Vector2 at, std::uint32_t owner) -> Drop& {
    GameObject& o = solo.game().scene().CreateObject("item");
    o.transform().setPosition(Vector3(at.x, at.y, 0));
    auto& d = o.AddComponent<Drop>();
    d.owner = owner;
    world.onlineItemDrop.push_back(DropHandle::Of(d));
    return d;
  };
  button.Refresh();
  EXPECT_FALSE(panel.activeSelf()) << "hidden without a local player";
  world.localPlayer = Ref<Entity>(&solo.player());
  button.Refresh();
  EXPECT_FALSE(panel.activeSelf());
  drop({2.0f, 0}, 0);      // too far
  drop({1.0f, 0}, 999);    // someone else's
  Drop& mine = drop({0, 1.5f}, 0);
  // At 0.5 this item is nearer than the one at 1.5, yet the earlier one is expected: list order
  // decides, not distance.
  drop({0.5f, 0}, 0);      // later in the list
  button.Refresh();
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_EQ(UIInteraction::ItemInReach(solo.game()), &mine);
  button.tuto = true;
  // Hidden by hand although an item is in reach, so a Refresh that ignored tuto would show it
  // again.
  panel.SetActive(false);
  button.Refresh();
  EXPECT_FALSE(panel.activeSelf()) << "the tutorial decides";
}

TEST(UIMiniMap, TheMapFollowsTheLocalPlayerFarBehindAndHidesWithoutOne) {
  testing::SoloPlayer solo(false);
  GameObject& o = solo.game().scene().CreateObject("minimap");
  auto& mini = o.AddComponent<UIMiniMap>();
  GameObject& map = solo.game().scene().CreateObject("map");
  mini.mapPanel = Ref<GameObject>(&map);
  mini.Refresh();
  EXPECT_FALSE(map.activeSelf());
  WorldRegistry::of(solo.game()).localPlayer = Ref<Entity>(&solo.player());
  solo.player().transform().setPosition(Vector3(7, 8, 0));
  mini.Refresh();
  EXPECT_TRUE(map.activeSelf());
  EXPECT_EQ(map.transform().position(), (Vector3{7, 8, -500}));
}

}  // namespace
}  // namespace tessera
