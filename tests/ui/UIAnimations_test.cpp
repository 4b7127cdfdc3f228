// Typing dots, loading fill and the world-text effects, by the clock.
#include "ShellFixture.hpp"
#include "engine/Image.hpp"
#include "engine/Text.hpp"
#include "ui/FillImageAnim.hpp"
#include "ui/UIWritingText.hpp"
#include "ui/WorldTextCopy.hpp"
#include "ui/WorldTextFade.hpp"
#include "ui/WorldTextShrink.hpp"

namespace tessera::test {
namespace {

using AnimationTest = ShellFixture;

// Ten frames of 0.1 s are one second, so each entry of the table is one tick: four dots are
// followed by an empty text and the cycle repeats every five seconds.
TEST_F(AnimationTest, TypingDotsGrowOnePerSecondToFourThenStartAgainAndRestartWhenShown) {
  GameObject& o = scene().CreateObject("Typing");
  Text& text = o.AddComponent<Text>();
  text.text = "stale";
  o.AddComponent<UIWritingText>();
  // This tiny frame clears the stale text but uses up almost no time, so the first dot still falls
  // within the next ten frames.
  Frames(1, 0.01);
  EXPECT_EQ(text.text, "");
  const char* expected[] = {".", "..", "...", "....", "", "."};
  for (const char* e : expected) {
    Frames(10);
    EXPECT_EQ(text.text, e);
  }
  o.SetActive(false);
  Frames(30);
  EXPECT_EQ(text.text, ".") << "hidden: the cycle stopped";
  // No frame runs between this and the check: the reset has to happen on activation itself, not in
  // the next update.
  o.SetActive(true);
  EXPECT_EQ(text.text, "") << "shown again: starts from none";
}

TEST_F(AnimationTest, TheLoadingFillEmptiesThenFillsBackToWhereItWas) {
  GameObject& bar = scene().CreateObject("Loading");
  // The bar stays inactive until the fill is 0.5 and the animation is attached, so that the
  // animation first wakes with the amount it has to remember and return to.
  bar.SetActive(false);
  Image& fill = scene().CreateObject("Fill", &bar.transform()).AddComponent<Image>();
  fill.setFillAmount(0.5f);
  bar.AddComponent<FillImageAnim>();
  bar.SetActive(true);
  EXPECT_EQ(fill.fillAmount(), 0.0f);
  Frames(1, 0.1);
  EXPECT_EQ(fill.fillAmount(), 0.0f) << "waits 0.2 s";
  // These two frames reach 0.3 s, past the 0.2 s wait. The forty after them add 0.8 s, long enough
  // to reach the remembered 0.5 and show that the fill does not run on to 1.
  Frames(2, 0.1);
  EXPECT_GT(fill.fillAmount(), 0.0f);
  Frames(40, 0.02);
  EXPECT_FLOAT_EQ(fill.fillAmount(), 0.5f) << "stops at the fill it had";
}

// The rates follow from the fields: opacity 1 over 2 s is 0.5 per second, and the way from scale 3
// to 1 in 1 s is 2 per second.
TEST_F(AnimationTest, WorldTextsFadeAfterTheirDelayShrinkForTheirDurationAndCopy) {
  GameObject& o = scene().CreateObject("Damage");
  Text& text = o.AddComponent<Text>();
  o.transform().setLocalScale({3.0f, 3.0f, 1.0f});
  auto& fade = o.AddComponent<WorldTextFade>();
  fade.delay = 0.5f;
  fade.duration = 2.0f;
  auto& shrink = o.AddComponent<WorldTextShrink>();
  shrink.duration = 1.0f;
  Text& shadow = scene().CreateObject("Shadow").AddComponent<Text>();
  auto& copy = o.AddComponent<WorldTextCopy>();
  copy.source = Ref<Text>(&text);
  copy.destination = Ref<Text>(&shadow);
  text.text = "-12";
  Frames(1, 0.1);  // starts: per second 0.5 opacity, 2 scale
  EXPECT_FLOAT_EQ(fade.perSecond, 0.5f);
  EXPECT_FLOAT_EQ(shrink.perSecond, 2.0f);
  EXPECT_EQ(shadow.text, "-12");
  Frames(4, 0.1);
  EXPECT_FLOAT_EQ(text.color.a, 1.0f) << "still inside the delay";
  // The clock now stands at 1.5 s. The fade has run for 1 s past its 0.5 s delay, leaving 1 - 0.5
  // = 0.5, and the shrink has ended near 1. The tolerances allow for about one frame: 0.05 of
  // opacity and 0.2 of scale.
  Frames(10, 0.1);
  EXPECT_NEAR(text.color.a, 0.5f, 0.06f);
  EXPECT_NEAR(o.transform().localScale().x, 1.0f, 0.25f);
  EXPECT_EQ(o.transform().localScale().z, 1.0f);
  const float after = o.transform().localScale().x;
  Frames(10, 0.1);
  EXPECT_EQ(o.transform().localScale().x, after) << "shrinks only for its duration";
}

}  // namespace
}  // namespace tessera::test
