/*
 * Walks a player up to portals and watches the panel that opens beside them. The fixture builds
 * the panel and offers helpers to place portals and move the player. The panel reacts in its own
 * updates, so the test moves the player, runs two frames and then looks.
 */
#include "ui/UIPortal.hpp"

#include "ShellFixture.hpp"
#include "engine/Button.hpp"
#include "engine/Text.hpp"
#include "world/EnableLevelMin.hpp"
#include "world/Teleporter.hpp"

namespace tessera::test {
namespace {

class PortalPanel : public ShellFixture {
 protected:
  // The base fixture is constructed before the members, so scene() is ready when the reference ui
  // is bound.
  PortalPanel() : ui(UIPortal::Create(scene())) {}
  Teleporter& Portal(const char* name, Cell at, std::int32_t level) {
    auto& tp = scene().CreateObject(name).AddComponent<Teleporter>();
    tp.cells = {at};
    tp.levelMin = level;
    return tp;
  }
  void Stand(Player& p, Vector2 at) { p.transform().setPosition(Vector3(at.x, at.y, 0.0f)); }
  GameObject& blocker() { return *ui.gate->panel.get(); }

  UIPortal& ui;
};

TEST_F(PortalPanel, OpensBesideAGatedPortalAndBlocksThePlayerBelowItsLevelUntilItOpensAgain) {
  // Distances are set by row: with the portal in row 10, standing at y 12.5 opens the panel and
  // 14.5 closes it.
  Portal("Portal to the far fields", {10, 10}, 3);
  Portal("Portal home", {20, 10}, 0);  // asks nothing: no panel
  Player& me = EnterWorld(7, 2);
  Stand(me, {20.5f, 11.5f});
  Frames(2);
  EXPECT_FALSE(ui.window->activeSelf()) << "a portal that asks for no level";
  Stand(me, {10.5f, 12.5f});
  Frames(2);
  ASSERT_TRUE(ui.window->activeSelf());
  EXPECT_EQ(ui.title->text, "Portal to the far fields");
  EXPECT_TRUE(blocker().activeSelf());
  EXPECT_EQ(ui.blockedText->text, "Opens at level 3");
  EXPECT_FALSE(ui.enter->interactable);
  // The level now meets the portal's demand of 3, yet the gate keeps its earlier answer. The
  // player has to step away and come back, which closes and reopens the panel, before the button
  // is usable.
  me.setLevel(3);
  Frames(2);
  EXPECT_TRUE(blocker().activeSelf()) << "the gate looks again only when the panel opens";
  Stand(me, {10.5f, 14.5f});  // out of reach: closes
  Frames(2);
  EXPECT_FALSE(ui.window->activeSelf());
  Stand(me, {10.5f, 11.5f});
  Frames(2);
  ASSERT_TRUE(ui.window->activeSelf());
  EXPECT_FALSE(blocker().activeSelf()) << "level 3 at a level-3 portal";
  EXPECT_TRUE(ui.enter->interactable);
  // Leaving the world must close the window even though no step out of reach came first.
  LeaveWorld();
  Frames(2);
  EXPECT_FALSE(ui.window->activeSelf());
}

}  // namespace
}  // namespace tessera::test
