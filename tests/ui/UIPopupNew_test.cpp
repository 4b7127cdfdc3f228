// The one-time notice and the rating prompt: what each device remembers.
#include "ui/UIPopupNew.hpp"

#include "ShellFixture.hpp"
#include "net/UILoginShared.hpp"
#include "ui/UIRate.hpp"

namespace tessera::test {
namespace {

using NoticeTest = ShellFixture;

// The notice waits for a local player, for the terms panel to close and for a character that has
// not seen it. The test lifts these conditions one at a time, with a frame after each for the
// panel to look again.
TEST_F(NoticeTest, EachCharacterOnADeviceSeesTheNoticeOnceAndNotOverTheTerms) {
  GameObject& terms = scene().CreateObject("Terms");
  UIPopupNew& notice = UIPopupNew::Create(scene(), Ref<GameObject>(&terms));
  Frames(2);
  EXPECT_FALSE(notice.panel->activeSelf()) << "no local player yet";
  Player& first = EnterWorld(11);
  Frames(1);
  EXPECT_FALSE(notice.panel->activeSelf()) << "the terms panel is open";
  terms.SetActive(false);
  Frames(1);
  EXPECT_TRUE(notice.panel->activeSelf());
  // The key starts with the number given to EnterWorld, so character 11 stores "11_PopupNew" and
  // character 12 is still unmarked.
  EXPECT_EQ(game().preferences().GetInt("11_PopupNew"), 1);
  notice.panel->SetActive(false);
  Frames(3);
  EXPECT_FALSE(notice.panel->activeSelf()) << "once per character";
  // The first player goes before the second enters, so that character 12 is the one the notice
  // looks at.
  scene().Destroy(first.gameObject());
  EnterWorld(12);
  Frames(1);
  EXPECT_TRUE(notice.panel->activeSelf()) << "a second character sees it too";
}

using RateTest = ShellFixture;

TEST_F(RateTest, EachPanelChecksOnceOnTheFirstFrameWithAPlayer) {
  struct Case {
    const char* name;
    std::int32_t level;
    std::int32_t storedRate;
    bool opens;
  };
  // Level 15 is the first that is asked, and a stored 1 silences the prompt even at level 30.
  for (const Case& c : {Case{"level 14 is not asked", 14, 0, false}, Case{"level 15 is asked", 15, 0, true},
                        Case{"asked before on this device", 30, 1, false}}) {
    // All rounds share one game and its preferences, so the stored value is set anew before the
    // panel is created.
    game().preferences().SetInt(UIRate::kRateKey, c.storedRate);
    UIRate& rate = UIRate::Create(scene());
    Frames(1);
    EXPECT_FALSE(rate.panel->activeSelf()) << "no player yet: " << c.name;
    Player& me = EnterWorld(1, c.level);
    Frames(1);
    EXPECT_EQ(rate.panel->activeSelf(), c.opens) << c.name;
    // Opening the panel stores 1. A check that does not open it leaves the value as it was, so a
    // player below the level can still be asked by a later panel.
    EXPECT_EQ(game().preferences().GetInt(UIRate::kRateKey), c.opens ? 1 : c.storedRate) << c.name;
    // Reaching level 15 later does not bring the check back for this panel.
    rate.panel->SetActive(false);
    me.setLevel(40);
    // With level 40 and a stored 0 the prompt would now qualify, so a closed panel proves that its
    // one check is used up.
    game().preferences().SetInt(UIRate::kRateKey, 0);
    Frames(2);
    EXPECT_FALSE(rate.panel->activeSelf()) << c.name;
    // Panel, player and world all go, and a frame runs, so that the next round again starts
    // without a player.
    scene().Destroy(rate.gameObject());
    scene().Destroy(me.gameObject());
    LeaveWorld();
    Frames(1);
  }
}

TEST_F(RateTest, TheServersRatingRequestIsHonouredOncePerDevice) {
  UIRate::TriggerRatePopup(game());
  EXPECT_TRUE(game().service<UILoginShared>().hasRateApp);
  EXPECT_EQ(game().preferences().GetInt(UIRate::kHasRatedKey), 1);
  game().preferences().SetInt(UIRate::kHasRatedKey, 5);  // a marker: a second request must not write
  UIRate::TriggerRatePopup(game());
  EXPECT_EQ(game().preferences().GetInt(UIRate::kHasRatedKey), 5);
}

}  // namespace
}  // namespace tessera::test
