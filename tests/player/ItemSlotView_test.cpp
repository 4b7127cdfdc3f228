// An item slot tells the rarity by a mark as well as by its tint, and tints in the player's
// palette.
#include "player/ItemSlotView.hpp"

#include <gtest/gtest.h>

#include "PlayerFixture.hpp"
#include "data/ScriptableItem.hpp"
#include "engine/GameObject.hpp"
#include "engine/Image.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "engine/UISkin.hpp"

namespace tessera {
namespace {

// A single view is redrawn throughout, so marks or tints left over from the previous item would
// show up as failures.
TEST(ItemSlotView, TheRarityShowsAsStarsAndItsTintFollowsThePalette) {
  testing::SoloPlayer solo(false);
  Scene& scene = solo.game().scene();
  GameObject& window = scene.CreateObject("Window");
  ItemSlotView view = ItemSlotView::Create(scene, window.transform(), "Slot", {0, 0}, [] {});
  Item bag(*ScriptableItem::Find("Bag1"));
  struct Case {
    std::uint8_t rarity;
    // The last row returns to rarity 0 to prove that the four stars of the row before are cleared.
    const char* stars;
  } cases[] = {{0, ""}, {1, "*"}, {2, "**"}, {4, "****"}, {0, ""}};
  for (const Case& c : cases) {
    bag.rarety = c.rarity;
    view.Show(ItemSlot(bag, 1), "", 0.0f);
    EXPECT_EQ(view.rarity->text, c.stars) << int(c.rarity);
    EXPECT_EQ(view.background->color, ItemSlotView::BackgroundOf(bag, false)) << int(c.rarity);
  }
  bag.rarety = 3;
  // Drawn once in the old palette first, so that the next Show gets an equal slot and must still
  // repaint it.
  view.Show(ItemSlot(bag, 1), "", 0.0f);
  UISkin::of(solo.game()).ApplyPalette(scene, UISkin::Palette::ColourBlindSafe);
  view.Show(ItemSlot(bag, 1), "", 0.0f);
  EXPECT_EQ(view.background->color, UISkin::ColourBlindRarity(3)) << "the same item, repainted in the new palette";
  // Keeps the check above meaningful: if both palettes gave rarity 3 the same colour, a view that
  // never repainted would pass too.
  EXPECT_NE(UISkin::ColourBlindRarity(3), bag.getRaretyColor());
  view.ShowEmpty();
  EXPECT_EQ(view.rarity->text, "") << "an empty slot has no mark";
}

}  // namespace
}  // namespace tessera
