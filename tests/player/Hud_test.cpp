// The heads-up display as the HUD canvas builds it: its widgets read the local player and send
// one command per action; its layout fits a phone held upright and a desktop window.
#include <gtest/gtest.h>

#include "PlayerFixture.hpp"
#include "engine/Button.hpp"
#include "engine/Camera.hpp"
#include "engine/Image.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Slider.hpp"
#include "engine/Text.hpp"
#include "player/HudCanvas.hpp"
#include "player/HudNpcWindows.hpp"
#include "player/NpcServiceCatalogue.hpp"
#include "player/PlayerRegistry.hpp"
#include "data/Buff.hpp"
#include "data/BuffSkill.hpp"
#include "player/UIBuffs.hpp"
#include "player/UIHealthMana.hpp"
#include "player/UIInGameName.hpp"
#include "player/UIRespawn.hpp"
#include "player/UITarget.hpp"
#include "world/WorldRegistry.hpp"

namespace tessera {
namespace {

// One player in one game, with the HUD built on top. The widgets read the player in a frame, so a
// test changes the player, calls Frame and then looks at the widgets.
class HudTest : public ::testing::Test {
 protected:
  // The local player is registered before the canvas is made and before the first frame, as the
  // widgets look it up in the WorldRegistry.
  HudTest() : solo(true) {
    WorldRegistry::of(solo.game()).localPlayer = Ref<Entity>(&solo.player());
    hud = &HudCanvas::Create(solo.game().scene());
  }
  // The widgets sit on the canvas's own object. The pointer is not checked, so W must be a
  // component that HudCanvas::Create adds there.
  template <class W>
  W& widget() {
    return *hud->gameObject().GetComponent<W>();
  }
  void Frame() { solo.game().Frame(1.0 / 30.0); }

  testing::SoloPlayer solo;
  HudCanvas* hud = nullptr;
};

TEST_F(HudTest, OwnBarsShowHealthStaminaLevelAndGold) {
  Player& p = solo.player();
  p.setLevel(7);
  p.setGold(1234567);
  p.setHealth(40);
  struct Case {
    std::int32_t stamina;
    const char* label;
  };
  // Half of 500 and more doubles the experience, a fifth and more halves it, less gives none.
  for (Case c : {Case{500, "200%EXP"}, {250, "200%EXP"}, {249, "50%EXP"}, {100, "50%EXP"}, {99, ""}, {0, ""}}) {
    // The values come in pairs around the limits: 250 and 249 around half of 500, 100 and 99
    // around a fifth.
    p.setStamina(c.stamina);
    Frame();
    EXPECT_EQ(widget<UIHealthMana>().staminaStatus->text, c.label) << c.stamina;
  }
  UIHealthMana& bars = widget<UIHealthMana>();
  EXPECT_EQ(bars.healthStatus->text, "40 / " + std::to_string(p.healthMax()));
  EXPECT_NEAR(bars.healthSlider->value(), p.HealthPercent(), 1e-6);
  EXPECT_EQ(bars.levelText->text, "Lv.7");
  // 100 b make 1 s and 100 s make 1 g, so 1234567 is 123 * 10000 + 45 * 100 + 67. Leading units
  // that are zero are left out, but a lower unit stays: 5 gives "5b", 100 gives "1s 0b".
  EXPECT_EQ(bars.goldText->text, "123g 45s 67b");
  EXPECT_EQ(UIHealthMana::GoldText(5), "5b");
  EXPECT_EQ(UIHealthMana::GoldText(100), "1s 0b");
  WorldRegistry::of(solo.game()).localPlayer.reset();
  Frame();
  EXPECT_FALSE(hud->Root("Bars")->activeSelf()) << "no local player, no bars";
}

// One slot per buff, in the order the server lists them, its bar at the time gone; a permanent
// buff's bar stays empty; no local player, no bar.
TEST_F(HudTest, TheBuffBarShowsOneSlotPerBuffWithItsTimeGone) {
  Player& p = solo.player();
  UIBuffs& bar = widget<UIBuffs>();
  Frame();
  EXPECT_EQ(bar.shown(), 0u);
  // The cast to a reference throws if the skill of that name is no BuffSkill, which ends the test
  // there instead of later with a wrong bar.
  const auto& shield = dynamic_cast<const BuffSkill&>(*ScriptableSkill::Find(std::string_view("Shield")));
  const auto& banner = dynamic_cast<const BuffSkill&>(*ScriptableSkill::Find(std::string_view("GuildBanner")));
  const double now = p.networkTime();
  p.buffs.Add(Buff::Make(0, shield, 1, now - 2.0));  // 6 s, 2 of them gone
  p.buffs.Add(Buff::Make(0, banner, 1, now));
  Frame();
  ASSERT_EQ(bar.shown(), 2u);
  const UIBuffSlot& timed = *bar.slots[0].get();
  EXPECT_EQ(timed.image->sprite, shield.image);
  EXPECT_FLOAT_EQ(timed.slider->maxValue(), 6.0f);
  // The bar fills as time goes by, from 0 to the buff's 6 seconds. The network clock may move on
  // between Make and the frame, hence the tolerance.
  EXPECT_NEAR(timed.slider->value(), 2.0f, 0.2f);
  const UIBuffSlot& permanent = *bar.slots[1].get();
  EXPECT_EQ(permanent.image->sprite, banner.image);
  // A permanent buff has no length to measure against, so its slider gets the range 0 to 1 and
  // stays at 0.
  EXPECT_FLOAT_EQ(permanent.slider->maxValue(), 1.0f);
  EXPECT_FLOAT_EQ(permanent.slider->value(), 0.0f);
  // Slots are switched off rather than removed: a third one exists although only two buffs are
  // shown.
  EXPECT_FALSE(bar.slots[2]->gameObject().activeSelf());
  // The banner moves from index 1 to 0 in the list. Its slot must be filled anew, or the shield's
  // picture would stay on the banner's time.
  p.buffs.RemoveAt(0);
  Frame();
  ASSERT_EQ(bar.shown(), 1u);
  EXPECT_EQ(bar.slots[0]->image->sprite, banner.image) << "the slots follow the list";
  EXPECT_FALSE(bar.slots[1]->gameObject().activeSelf());
  WorldRegistry::of(solo.game()).localPlayer.reset();
  Frame();
  EXPECT_FALSE(hud->Root("Buffs")->activeSelf());
}

// Against a server: the frame follows the replicated target, the respawn button sends its command.
class NetworkedHud : public ::testing::Test {
 protected:
  // The world holds a client and a server game, and the canvas belongs to the client, so the
  // client's scope is entered while it is built. That scope ends with the constructor; tests open
  // their own.
  NetworkedHud() {
    Game::Scope scope(world.client());
    hud = &HudCanvas::Create(world.client().scene());
  }
  // Three ticks carry changes between the server and the client, then a client frame of zero
  // length redraws the widgets without letting time pass.
  void Settle() {
    world.Tick(3);
    Game::Scope scope(world.client());
    world.client().Frame(0.0);
  }
  testing::PlayerWorld world;
  HudCanvas* hud = nullptr;
};

// The target is set on the server, and the client's frame may show it only after it has been
// replicated. The HUD is therefore checked after TickUntil has seen the new target on the client
// and Settle has redrawn.
TEST_F(NetworkedHud, TheTargetFrameShowsAnotherEntityNeverTheLocalPlayerItself) {
  Settle();
  EXPECT_FALSE(hud->Root("Target")->activeSelf());
  testing::Creature& wolf = world.SpawnCreature(true, {2.5f, 0.5f}, "Wolf");
  {
    Game::Scope scope(world.server());
    wolf.setLevel(3);
    wolf.setHealth(wolf.healthMax() / 2);
    world.serverPlayer()->setTarget(&wolf);
  }
  ASSERT_TRUE(world.TickUntil([&] { return world.clientPlayer()->target() != nullptr; }));
  Settle();
  ASSERT_TRUE(hud->Root("Target")->activeSelf());
  UITarget& frame = *hud->gameObject().GetComponent<UITarget>();
  EXPECT_EQ(frame.nameText->text, world.clientPlayer()->target()->name());
  EXPECT_EQ(frame.levelText->text, "Lv.3");
  // The server halves an integer health, so an odd maximum lands slightly below 0.5.
  EXPECT_NEAR(frame.healthSlider->value(), 0.5f, 0.02f);
  EXPECT_FALSE(frame.tradeButton->activeSelf()) << "no trade until it exists";
  {
    Game::Scope scope(world.server());
    world.serverPlayer()->setTarget(world.serverPlayer());
  }
  // Waits until the client really sees itself as the target. Otherwise the hidden frame below
  // could come from a moment without a target.
  ASSERT_TRUE(world.TickUntil([&] { return world.clientPlayer()->target() == world.clientPlayer(); }));
  Settle();
  EXPECT_FALSE(hud->Root("Target")->activeSelf()) << "a player targeting itself sees no frame";
}

TEST_F(NetworkedHud, TheRespawnButtonAsksTheServer) {
  {
    Game::Scope scope(world.server());
    // The respawn time is put one second into the past before the health drops to 0, so the wait
    // is already over when the panel first appears and the button is there at once.
    world.serverPlayer()->syncToOwner()->timerRespawn.set(world.serverPlayer()->networkTime() - 1.0);
    world.serverPlayer()->setHealth(0);
  }
  ASSERT_TRUE(world.TickUntil([&] { return world.clientPlayer()->health() == 0; }));
  Settle();
  GameObject* respawn = hud->Root("Respawn");
  ASSERT_TRUE(respawn->activeSelf());
  UIRespawn& panel = *hud->gameObject().GetComponent<UIRespawn>();
  ASSERT_TRUE(panel.respawnButton->activeSelf());
  {
    Game::Scope scope(world.client());
    // The click runs in the client's scope, while its effect is looked for on the server: the
    // command shows up in the cmdEvents of the server's player.
    EXPECT_TRUE(panel.respawnButton->GetComponent<Button>()->Click());
  }
  EXPECT_TRUE(world.TickUntil([&] { return world.serverPlayer()->cmdEvents.contains("Respawn"); }));
}

// The wait is measured once, in the first frame that sees the player dead, and timeTotal keeps it
// until the player lives again. The bar and the button follow the current respawn time, so a
// server that moves that time changes them without changing the measure.
TEST_F(HudTest, TheDeathPanelKeepsTheWaitMeasuredAtDeathAndOffersRespawnWhenItEnds) {
  Player& p = solo.player();
  UIRespawn& panel = widget<UIRespawn>();
  Frame();
  EXPECT_FALSE(hud->Root("Respawn")->activeSelf());
  const double now = p.networkTime();
  solo.owner().timerRespawn.set(now + 10.0);
  solo.owner().looseXp.set(12);
  p.setHealth(0);
  Frame();
  ASSERT_TRUE(hud->Root("Respawn")->activeSelf());
  // 10 s less the little time that passed between setting the timer and the frame.
  EXPECT_NEAR(panel.timeTotal, 10.0, 0.1);
  EXPECT_EQ(panel.xpLoose->text, "You lost 12 experience points");
  EXPECT_FALSE(panel.respawnButton->activeSelf()) << "not before the wait is over";
  solo.owner().timerRespawn.set(now + 20.0);  // a later respawn time moves the bar only
  Frame();
  EXPECT_NEAR(panel.timeTotal, 10.0, 0.1);
  // With 20 s left of a measured 10 s, the share gone would be negative, so the slider is held at
  // its lower end.
  EXPECT_FLOAT_EQ(panel.slider->value(), 0.0f) << "twice the wait left: the bar stays empty";
  // A respawn time in the past ends the wait: the bar is held at full, although more than the
  // measured time has gone by, and the button appears.
  solo.owner().timerRespawn.set(now - 1.0);
  Frame();
  EXPECT_TRUE(panel.respawnButton->activeSelf());
  EXPECT_FLOAT_EQ(panel.slider->value(), 1.0f);
  p.setHealth(10);
  Frame();
  EXPECT_FALSE(hud->Root("Respawn")->activeSelf());
  // -1 marks that no wait has been measured. Without this reset the next death would be drawn
  // against the 10 s of this one.
  EXPECT_EQ(panel.timeTotal, -1.0) << "the next death measures its own wait";
}

// Every button a finger must hit is at least this many pixels on a 720x1280 phone (about 7 mm
// on a phone of that resolution), and the interface's groups never cover one another.
TEST_F(HudTest, TheLayoutFitsAPhoneUprightAndADesktopWindow) {
  EXPECT_FLOAT_EQ(HudCanvas::ScaleFor(720, 1280), 2.0f);
  EXPECT_FLOAT_EQ(HudCanvas::ScaleFor(1920, 1080), 1.5f);
  EXPECT_FLOAT_EQ(HudCanvas::ScaleFor(960, 540), 1.0f);
  // A window without a size must still give a usable scale, not zero or a division by zero.
  EXPECT_FLOAT_EQ(HudCanvas::ScaleFor(0, 0), 1.0f);
  // minFont is 12 times the scale: 24 at 2.0, 18 at 1.5, 12 at 1.0. minButton is 40 times the
  // scale in the wide windows, so 60 at 1.5, but 44 times on the upright phone, which gives 88.
  struct Screen {
    float w, h, minButton, minFont;
  };
  for (Screen s : {Screen{720, 1280, 88, 24}, Screen{1920, 1080, 60, 18}, Screen{960, 540, 40, 12}, Screen{720, 480, 40, 12}}) {
    // The same canvas is laid out again for each screen, so Layout must set everything afresh and
    // not build on the sizes of the previous one.
    hud->Layout(s.w, s.h);
    std::vector<Rect> groups;
    std::vector<std::string> names;
    // Whether a group is active is not asked: one that is hidden now has to fit as well, since it
    // can appear at any time.
    for (Transform* root : hud->transform().children()) {
      const GameObject& o = root->gameObject();
      const Rect r = o.GetComponent<RectTransform>()->screenRect();
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= s.w && r.yMax() <= s.h) << o.name() << " leaves the " << s.w << "x" << s.h << " screen";
      // These two may cover other groups and are left out of the overlap check, but they too must
      // stay on the screen.
      if (o.name() != "Respawn" && o.name() != "Inspect") {  // the windows over the rest
        groups.push_back(r);
        names.push_back(o.name());
      }
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
      for (std::size_t j = i + 1; j < groups.size(); ++j) {
        const Rect& a = groups[i];
        const Rect& b = groups[j];
        // Two rectangles overlap when their ranges cross on both axes. The comparisons are strict,
        // so groups that merely touch pass: one from 0 to 100 and one from 100 on do not overlap.
        EXPECT_FALSE(a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax())
            << names[i] << " and " << names[j] << " overlap at " << s.w << "x" << s.h;
      }
    }
    for (Button* b : hud->gameObject().scene().FindObjectsOfType<Button>()) {
      const RectTransform* rt = b->gameObject().GetComponent<RectTransform>();
      // The shorter side counts, as a long but flat button is still hard to hit.
      EXPECT_GE(std::min(rt->size.x, rt->size.y), s.minButton) << b->gameObject().name() << " at " << s.w << "x" << s.h;
    }
    EXPECT_GE(widget<UIHealthMana>().levelText->fontSize, s.minFont);
  }
}

TEST(UIInGameNameText, StaffPrefixNameAndLevel) {
  struct Case {
    std::uint8_t admin;
    const char* name;
    bool show;
    const char* expected;
  };
  // Levels 1 to 3 have a prefix; 0 and 4 have none. A name like guest#12 is left out, but the
  // space before the level remains. With names hidden, the prefix and that space go too and
  // "Lv.12" is left.
  for (Case c : {Case{2, "Ann", true, "[MOD]Ann Lv.12"}, {3, "Bob", true, "[ADM]Bob Lv.12"}, {1, "Cy", true, "[Tester]Cy Lv.12"},
                 {4, "Dee", true, "Dee Lv.12"}, {0, "guest#12", true, " Lv.12"}, {2, "Ann", false, "Lv.12"}}) {
    EXPECT_EQ(UIInGameName::LabelText(UIInGameName::StaffPrefix(c.admin), c.name, 12, c.show), c.expected) << c.name;
  }
}

// Several players in one game, each with a label over its head, to see how labels react to who
// shares a cell and who stands next to it.
class CrowdLabels : public ::testing::Test {
 protected:
  CrowdLabels() : solo(false) { WorldRegistry::of(solo.game()).localPlayer = Ref<Entity>(&solo.player()); }
  // Enters the player as online under id, which the tests keep different for each player, and
  // hangs the label below the player's transform so that it moves along. The Text it writes to
  // sits on the same object.
  UIInGameName& LabelOn(Player& p, std::uint32_t id) {
    WorldRegistry::of(solo.game()).AddOnlinePlayer(id, p);
    p.setState("IDLE");
    GameObject& o = solo.game().scene().CreateObject("Name", &p.transform());
    auto& label = o.AddComponent<UIInGameName>();
    label.text = Ref<Text>(&o.AddComponent<Text>());
    return label;
  }
  testing::SoloPlayer solo;
};

TEST_F(CrowdLabels, PlayersOnOneCellShareALabelAndNeighboursStagger) {
  Player& a = solo.player();
  a.transform().setPosition({4.5f, 0.5f, 0.0f});
  a.gameObject().setName("Ann");
  UIInGameName& la = LabelOn(a, 1);
  Player& b = solo.AddPlayer({4.5f, 0.5f});
  UIInGameName& lb = LabelOn(b, 2);
  Player& c = solo.AddPlayer({4.5f, 0.5f});
  // This label is not looked at, but the call is needed: it enters the third player as online,
  // which makes the count 3.
  LabelOn(c, 3);
  solo.game().Frame(0.05);
  EXPECT_EQ(la.text->text, "3 Players");
  EXPECT_EQ(lb.text->text, "3 Players");
  b.transform().setPosition({5.5f, 0.5f, 0.0f});  // beside Ann, on the odd column
  // Column 9 is odd as well, but too far off to matter; the player is moved there just to empty
  // the shared cell.
  c.transform().setPosition({9.5f, 0.5f, 0.0f});
  solo.game().Frame(0.05);
  EXPECT_EQ(la.text->text, "Ann Lv.1") << "the name returns as soon as the crowd parts";
  EXPECT_EQ(la.transform().localPosition().y, la.positionNormal.y) << "column 4 keeps the normal place";
  // Names of players side by side would run into each other at one height, so the labels on odd
  // columns are raised.
  EXPECT_EQ(lb.transform().localPosition().y, lb.positionUp.y) << "column 5 raises its label";
  a.vip.set(1);
  a.grade.set(2);
  a.adminLevel.set(3);
  // Emptied so that the next frame puts the label together again from the name and the new staff
  // level.
  la.cacheName.clear();
  solo.game().Frame(0.05);
  EXPECT_EQ(la.text->text, "[ADM]Ann Lv.1");
  // The colour comes from the player's VIP state even though the text now carries a staff prefix.
  EXPECT_EQ(la.text->color, Color::FromBytes(la.colorVIP.r, la.colorVIP.g, la.colorVIP.b));
}

// The title a player bears stands over its name for every viewer; a crowd's shared label and a
// hidden name take it away, and it comes back with the name.
TEST_F(CrowdLabels, ATitleStandsOverTheNameUntilACrowdOrHiddenNamesTakeIt) {
  Player& a = solo.player();
  a.transform().setPosition({4.5f, 0.5f, 0.0f});
  UIInGameName& la = LabelOn(a, 1);
  GameObject& line = solo.game().scene().CreateObject("Title", &la.transform());
  // Only this label gets a title line. The ones LabelOn makes have none, so the widget has to work
  // without it.
  la.titleText = Ref<Text>(&line.AddComponent<Text>());
  solo.game().Frame(0.05);
  EXPECT_EQ(la.titleText->text, "") << "no title borne";
  a.title.set("Hero");
  solo.game().Frame(0.05);
  EXPECT_EQ(la.titleText->text, "Hero");
  EXPECT_EQ(la.titleText->color, Color::FromBytes(la.colorTitle.r, la.colorTitle.g, la.colorTitle.b));
  Player& b = solo.AddPlayer({4.5f, 0.5f});
  LabelOn(b, 2);
  solo.game().Frame(0.05);
  EXPECT_EQ(la.text->text, "2 Players");
  EXPECT_EQ(la.titleText->text, "") << "a title over a shared label would name the wrong player";
  // Once the other player has left the cell, the label names one player again and the title
  // returns without being set anew.
  b.transform().setPosition({8.5f, 0.5f, 0.0f});
  solo.game().Frame(0.05);
  EXPECT_EQ(la.titleText->text, "Hero");
  // The second way to lose the title: names are hidden while the player stands alone.
  la.showName = false;
  solo.game().Frame(0.05);
  EXPECT_EQ(la.titleText->text, "");
}

// One bad entry must not cost the others. Of five entries, the one without a name and the bare 7
// are dropped, and Merchant, Smith and Ferry remain.
TEST(NpcServiceCatalogueTest, ReadsTheContentAndSkipsWhatItCannotUse) {
  Game game(GameOptions{.name = "npcs"});
  NpcServiceCatalogue c = NpcServiceCatalogue::Parse(
      R"([{"npc": "Merchant", "sellsItems": true}, {"sellsItems": true}, 7,
          {"npc": "Smith", "SmithUpdatelvlMin": "high", "SmithRecyclelvlMin": 2, "SmithRecyclelvlMax": 9},
          {"npc": "Ferry", "teleportTo": {"name": "Island", "x": 3.5, "y": 4.5}}])",
      game.log());
  EXPECT_EQ(c.size(), 3u) << "entries without a name are skipped";
  ASSERT_NE(c.Find("Merchant"), nullptr);
  EXPECT_TRUE(c.Find("Merchant")->sellsItems);
  ASSERT_NE(c.Find("Smith"), nullptr);
  // The text "high" stands where a number belongs. Only this field falls back to 0; the entry's
  // other values, such as the 9 below, are still read.
  EXPECT_EQ(c.Find("Smith")->SmithUpdatelvlMin, 0) << "a wrong value keeps the default";
  EXPECT_EQ(c.Find("Smith")->SmithRecyclelvlMax, 9);
  ASSERT_TRUE(c.Find("Ferry")->teleportTo.has_value());
  EXPECT_EQ(c.Find("Ferry")->teleportTo->name, "Island");
  EXPECT_EQ(c.Find("Nobody"), nullptr);
  // Text that cannot be parsed gives an empty catalogue and no exception.
  EXPECT_EQ(NpcServiceCatalogue::Parse("{not json", game.log()).size(), 0u);
}

// HudNpcWindows looks up an opener by name. With none registered for the bank, the player is told
// so in a popup; once SetOpener has added one under "bank", the same call runs it and lastOpened
// reports that name.
TEST_F(HudTest, AnNpcWindowNotBuiltYetSaysSoAndARegisteredOneOpens) {
  testing::FakePopup popup;
  // The registry holds a plain pointer to this local, so the windows can use the popup only while
  // the test body runs.
  PlayerRegistry::of(solo.game()).uiSoftPopup = &popup;
  HudNpcWindows windows(solo.game());
  windows.OpenBank();
  ASSERT_EQ(popup.shown.size(), 1u);
  EXPECT_EQ(popup.shown[0].first, "The bank is not open yet");
  int opened = 0;
  windows.SetOpener("bank", [&] { ++opened; });
  windows.OpenBank();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(windows.lastOpened(), "bank");
}

}  // namespace
}  // namespace tessera
