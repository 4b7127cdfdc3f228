/*
 * Tests the short message panel in its normal and mini sizes, first alone and then as the target
 * of the player's messages. The first test plays tables of timed steps against a fresh panel. The
 * second checks that the registry holds the first panel of each size, that a player's message
 * reaches it, and that the entry is cleared once the panel is destroyed.
 */
#include "ui/UISoftPopup.hpp"

#include "ShellFixture.hpp"
#include "engine/Text.hpp"
#include "player/PlayerRegistry.hpp"

namespace tessera::test {
namespace {

class SoftPopupTest : public ShellFixture {
 protected:
  bool Shown(UISoftPopup& p) { return p.panel->activeSelf(); }
};

// Each step: wait `after` seconds (in 0.1 s frames), then show `text` (nullptr: show nothing),
// then expect the panel shown or hidden and the text it holds.
struct Step {
  double after;
  const char* text;
  bool shown;
  const char* holds;
};

// The 4.9 s and 0.2 s steps bracket the five-second limit. In the second case the replacement
// comes at 3 s, so at 7.9 s it must still be up although the first message's time ended at 5 s.
// Hiding leaves the last text in place; an empty message does not overwrite it.
TEST_F(SoftPopupTest, QueueAndTimerCasesForBothSizes) {
  const std::vector<std::pair<const char*, std::vector<Step>>> cases = {
      {"a message hides after five seconds",
       {{0, "Inventory full", true, "Inventory full"}, {4.9, nullptr, true, "Inventory full"}, {0.2, nullptr, false, "Inventory full"}}},
      {"a second message 3 s later replaces the first and stays 5 s after it",
       {{0, "first", true, "first"}, {3, "second", true, "second"}, {4.9, nullptr, true, "second"}, {0.2, nullptr, false, "second"}}},
      {"the empty text hides a shown popup at once and its timer no longer matters",
       {{0, "shown", true, "shown"}, {1, "", false, "shown"}, {0.5, "again", true, "again"}, {4.9, nullptr, true, "again"},
        {0.2, nullptr, false, "again"}}},
      {"the empty text on a hidden popup changes nothing", {{0, "", false, ""}, {6, nullptr, false, ""}}},
  };
  for (bool mini : {false, true}) {
    for (const auto& [name, steps] : cases) {
      UISoftPopup& popup = UISoftPopup::Create(scene(), mini);
      for (const Step& s : steps) {
        // Adding 0.5 before the cast rounds to the nearest frame, so a product just under a whole
        // number does not lose one: 4.9 s is 49 frames.
        Frames(static_cast<int>(s.after * 10.0 + 0.5));
        if (s.text != nullptr) popup.Show(s.text, Color::FromBytes(214, 68, 43));
        EXPECT_EQ(Shown(popup), s.shown) << name << (mini ? " (mini)" : "") << " after " << s.after;
        EXPECT_EQ(popup.message->text, s.holds) << name;
      }
      // The old popup is destroyed and a frame passes before the next is created, so no timer
      // carries over between cases.
      scene().Destroy(popup.gameObject());
      Frames(1);
    }
  }
}

TEST_F(SoftPopupTest, ThePlayersPopupsReachTheFirstPanelsAndOnlyWhileTheyLive) {
  UISoftPopup& big = UISoftPopup::Create(scene(), false);
  UISoftPopup& small = UISoftPopup::Create(scene(), true);
  UISoftPopup::Create(scene(), false);  // a second panel does not take over
  PlayerRegistry& reg = PlayerRegistry::of(game());
  EXPECT_EQ(reg.uiSoftPopup, &big);
  EXPECT_EQ(reg.uiSoftPopupMini, &small);
  Player& me = EnterWorld();
  me.HandleTargetSoftPopup(214, 68, 43, "<b>not bold</b>");
  EXPECT_EQ(big.message->text, "<b>not bold</b>") << "network text is kept as it came, never read as markup";
  // The colour arrives as bytes and is stored as fractions of 255, with full opacity because the
  // message carries no alpha.
  EXPECT_NEAR(big.message->color.r, 214.0f / 255.0f, 1e-6f);
  EXPECT_EQ(big.message->color.a, 1.0f);
  scene().Destroy(big.gameObject());
  Frames(1);
  // The registry holds a plain pointer, so it has to be null once the panel is gone; the call
  // below relies on that.
  EXPECT_EQ(reg.uiSoftPopup, nullptr);
  me.ShowSoftPopup("dropped", Color::white());  // no panel: nothing happens
}

}  // namespace
}  // namespace tessera::test
