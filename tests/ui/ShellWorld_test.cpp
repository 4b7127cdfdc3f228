// What the shell adds to the world around the player: the banner naming the area entered, the
// typing dots over a writer, the damage numbers that pop and fade, and the HUD that steps
// aside while the game menu covers the game.
#include "ShellFixture.hpp"
#include "engine/CanvasGroup.hpp"
#include "engine/Image.hpp"
#include "engine/Text.hpp"
#include "player/HudCanvas.hpp"
#include "player/PlayerTemplate.hpp"
#include "ui/ClientMapObjects.hpp"
#include "ui/ClientTemplates.hpp"
#include "ui/MenuManager.hpp"
#include "ui/ShellCanvas.hpp"
#include "ui/UIZoneBanner.hpp"
#include "world/WorldTemplates.hpp"

namespace tessera::test {
namespace {

using ShellWorldTest = ShellFixture;

// Searches the direct children alone, not deeper levels. A miss records a failure but does not
// stop the test: the parent is returned so that the caller still gets a valid reference, and
// whatever it reads next comes from the parent.
GameObject& Child(GameObject& parent, const char* name) {
  for (Transform* t : parent.transform().children()) {
    if (t->gameObject().name() == name) return t->gameObject();
  }
  ADD_FAILURE() << "no child " << name << " under " << parent.name();
  return parent;
}

// The table fixes which flag wins when several are set. Pvp beats Village, FriendlyPvp beats Pvp,
// Dungeon beats Pvp, Boss beats Dungeon and Jail beats Village. Stamina and CantSaveHere give no
// name of their own, so the area falls back to "The fields", just as with no flag at all.
TEST_F(ShellWorldTest, EachAreaIsNamedByItsStrongestFlag) {
  Player& me = EnterWorld();
  struct Case {
    eZoneType flags;
    const char* name;
  } cases[] = {
      {eZoneType::None, "The fields"},
      {eZoneType::Village, "Village"},
      {eZoneType::Village | eZoneType::Pvp, "PvP area - players may attack you"},
      {eZoneType::Pvp | eZoneType::FriendlyPvp, "Duel ring"},
      {eZoneType::Dungeon | eZoneType::Pvp, "Dungeon"},
      {eZoneType::Dungeon | eZoneType::Boss, "Boss lair"},
      {eZoneType::Jail | eZoneType::Village, "Jail"},
      {eZoneType::Stamina | eZoneType::CantSaveHere, "The fields"},
  };
  for (const Case& c : cases) {
    // This test loads no map objects, so the name has to come from the flags alone; the next test
    // adds named areas.
    me.SetZoneFlags(c.flags);
    EXPECT_EQ(UIZoneBanner::ZoneName(me), c.name) << static_cast<int>(c.flags);
  }
}

// An area from the map gives its own name only if it holds the player and agrees with the flags
// set on the player. The crypt spans 10 by 10 cells and the throne 2 by 2 inside it, so a cell in
// both tells whether the smaller one is tried first.
TEST_F(ShellWorldTest, AMapAreaThatHoldsThePlayerNamesItTheSmallestFirst) {
  // A dungeon with a boss lair inside it, an arena for guild fights and an open PvP field.
  const std::string map = R"({"height": 20, "tilewidth": 32, "tileheight": 32, "layers": [
    {"type": "objectgroup", "objects": [
      {"type": "Zone", "name": "Old crypt", "x": 0, "y": 0, "width": 320, "height": 320,
       "properties": [{"name": "flag", "type": "string", "value": "Dungeon"}]},
      {"type": "Zone", "name": "Bone throne", "x": 64, "y": 64, "width": 64, "height": 64,
       "properties": [{"name": "flag", "type": "string", "value": "Boss|Dungeon"}]},
      {"type": "PvpGuildZone", "name": "Guild arena", "x": 320, "y": 0, "width": 320, "height": 320},
      {"type": "OpenPVPZone", "name": "Wastes", "x": 0, "y": 320, "width": 320, "height": 320},
      {"type": "Zone", "name": "Unreadable", "x": 320, "y": 320, "width": 32, "height": 32,
       "properties": [{"name": "flag", "type": "string", "value": "Nowhere"}]}
    ]}]})";
  // Map objects are in pixels with y growing downwards, while the world counts cells upwards. With
  // height 20 and 32-pixel tiles, the throne at y 64 to 128 covers world rows 16 to 18, and x 64
  // to 128 covers columns 2 to 4, so the point (2.5, 16.5) lies inside it.
  ClientMapObjects::LoadText(scene(), map, game().log());
  Player& me = EnterWorld();
  struct Case {
    Vector2 at;
    eZoneType flags;  // what the server says of the cell
    const char* name;
  } cases[] = {
      {{2.5f, 16.5f}, eZoneType::Boss | eZoneType::Dungeon, "Bone throne"},
      {{8.5f, 12.5f}, eZoneType::Dungeon, "Old crypt"},
      {{2.5f, 16.5f}, eZoneType::Dungeon, "Old crypt"},  // the server's flags have the last word
      {{12.5f, 15.5f}, eZoneType::Pvp | eZoneType::FriendlyPvp, "Guild arena"},
      {{3.5f, 5.5f}, eZoneType::Pvp, "Wastes - players may attack you"},
      {{10.5f, 9.5f}, eZoneType::None, "The fields"},  // an area whose flags cannot be read names nothing
  };
  for (const Case& c : cases) {
    // Position and flags are both set before the question, because the name depends on the two
    // together: the same point (2.5, 16.5) is the throne with Boss set and the crypt without it.
    me.transform().setPosition(Vector3(c.at.x, c.at.y, 0.0f));
    me.SetZoneFlags(c.flags);
    EXPECT_EQ(UIZoneBanner::ZoneName(me), c.name) << c.at.x << "," << c.at.y;
  }
}

// Follows one banner through its life and then two quick changes. Frames without a step advance
// 0.1 s each, so the waits below add up against the banner's three seconds.
TEST_F(ShellWorldTest, ABannerNamesTheAreaOnEntryAndOnEachChangeThenGoes) {
  GameObject& canvas = scene().CreateObject("Canvas");
  auto& banners = canvas.AddComponent<UIZoneBanner>();
  Frames(2);
  EXPECT_EQ(banners.banner(), nullptr) << "nothing to name outside the world";
  Player& me = EnterWorld();
  // The flags are set before the first frame with a player, so the first banner is already for the
  // village.
  me.SetZoneFlags(eZoneType::Village);
  Frames(1);
  GameObject* first = banners.banner();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Child(*first, "Title").GetComponent<Text>()->text, "Village");
  Image* line = Child(*first, "Underline").GetComponent<Image>();
  EXPECT_EQ(line->fillAmount(), 0.0f) << "the underline starts empty";
  // Sixty steps of 0.02 s make 1.2 s: enough to fill the underline, yet well short of the three
  // seconds after which the banner and this Image are gone.
  Frames(60, 0.02);
  EXPECT_FLOAT_EQ(line->fillAmount(), 1.0f) << "and fills";
  EXPECT_EQ(Child(*first, "Shadow").GetComponent<Text>()->text, "Village");
  // Another 3 s brings the total to about 4.3 s since the banner appeared, past its end. The
  // pointers first and line must not be used from here on.
  Frames(30);
  EXPECT_EQ(banners.banner(), nullptr) << "gone after its three seconds";
  Frames(5);
  EXPECT_EQ(banners.banner(), nullptr) << "the same area is not named twice";
  me.SetZoneFlags(eZoneType::Dungeon);
  Frames(1);
  ASSERT_NE(banners.banner(), nullptr);
  EXPECT_EQ(banners.shown(), "Dungeon");
  // The dungeon banner is just one frame old here. Village was named before, but it differs from
  // the area named last, so it counts as a change and is shown again.
  me.SetZoneFlags(eZoneType::Village);
  Frames(1);
  EXPECT_EQ(banners.shown(), "Village") << "a quick step back replaces the banner";
  EXPECT_EQ(scene().FindObjectsOfType<UIZoneBanner>().size(), 1u);
}

TEST_F(ShellWorldTest, DotsShowOverAWriterAndDamageNumbersPopThenFade) {
  // Instantiate looks templates up by name, so the registrations have to come before the two calls
  // that use them.
  WorldTemplates::Register(scene());
  PlayerTemplate::Register(scene());
  ClientTemplates::Register(scene());
  GameObject* o = scene().Instantiate(PlayerTemplate::kName);
  ASSERT_NE(o, nullptr);
  Player& writer = *o->GetComponent<Player>();
  GameObject& bubble = Child(*o, "Typing");
  Frames(1);
  EXPECT_FALSE(bubble.activeSelf());
  writer.writing.set(true);
  // Thirteen frames are 1.3 s, past the first dot at one second and short of the second at two,
  // which leaves some slack for the frame in which the bubble is switched on.
  Frames(13);
  EXPECT_TRUE(bubble.activeSelf());
  EXPECT_EQ(bubble.GetComponent<Text>()->text, ".") << "a dot a second";
  writer.writing.set(false);
  Frames(1);
  EXPECT_FALSE(bubble.activeSelf());

  GameObject* popup = scene().Instantiate(WorldTemplates::kDamagePopup);
  ASSERT_NE(popup, nullptr);
  Text* number = popup->GetComponentInChildren<Text>(true);
  number->text = "12";
  // Taken before any frame has run, so the later checks compare with the colour the template gave
  // the number and do not assume an opacity of 1.
  const float alpha = number->color.a;
  EXPECT_FLOAT_EQ(number->transform().localScale().x, 1.5f) << "it appears large";
  // The short first frame lets the effects start before time is counted. With the six that follow,
  // 0.31 s have passed at the scale check, and the four of 0.1 s bring it to 0.71 s, when the fade
  // must have begun.
  Frames(1, 0.01);
  Frames(6, 0.05);
  EXPECT_NEAR(number->transform().localScale().x, 1.0f, 0.1f) << "and settles to about its size";
  EXPECT_FLOAT_EQ(number->color.a, alpha) << "still clear while it is read";
  Frames(4, 0.1);
  EXPECT_LT(number->color.a, alpha) << "then fades before it goes";
}

// The HUD is hidden through its CanvasGroup, not by deactivating the object. The group must also
// stop being interactable, or invisible buttons could still be pressed. Each screen change gets
// one frame before it is checked.
TEST_F(ShellWorldTest, TheHudStepsAsideWhileTheMenuIsOpen) {
  ShellCanvas& shell = ShellCanvas::Build(scene(), nullptr, nullptr);
  HudCanvas& hud = HudCanvas::Create(scene());
  shell.HideBehindMenus(hud.gameObject());
  EnterWorld();
  Frames(2);
  CanvasGroup* group = hud.gameObject().GetComponent<CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->alpha, 1.0f);
  shell.menu->Show_mainMenuScreen();
  Frames(1);
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(group->interactable);
  shell.menu->Show_SettingsScreen();
  Frames(1);
  EXPECT_EQ(group->alpha, 0.0f) << "the settings cover the game too";
  shell.menu->Show_GameplayScreen();
  Frames(1);
  EXPECT_EQ(group->alpha, 1.0f);
  EXPECT_TRUE(group->interactable);
}

}  // namespace
}  // namespace tessera::test
