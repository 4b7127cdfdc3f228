/*
 * Follows a potion from use to its effects on the fake player: healing, the spent copy, the
 * cooldown, the inventory refresh and the Priest's extra skill. The cases separate what still
 * happens when the potion is not needed or the player is dead. Healing is random within the
 * template's range, so it is checked by bounds and then against the recorded damage number.
 */
#include <gtest/gtest.h>

#include "ItemFixture.hpp"
#include "data/PotionItem.hpp"
#include "data/PotionStamina.hpp"

namespace tessera {
namespace {

using Potions = testing::ItemFixture;

TEST_F(Potions, HealsWithinTheRangeAndUsesOneCopy) {
  const auto& potion = Template<PotionItem>("Potion1");  // health 20..29
  Give(0, "Potion1", 2);
  // Starting at 10 of 100 leaves room for the largest heal, 29, so the health cap cannot hide part
  // of it.
  player.health_ = 10;
  potion.Use(player, 0);
  ASSERT_EQ(player.numbers.size(), 1u);
  const auto [healed, type] = player.numbers[0];
  EXPECT_EQ(type, DamageType::Heal);
  EXPECT_GE(healed, 20);
  EXPECT_LT(healed, 30);
  EXPECT_EQ(player.health_, 10 + healed);
  EXPECT_EQ(player.inventory[0].amount, 1);
  EXPECT_EQ(player.inventoryRefreshes, 0);
  EXPECT_TRUE(player.skillsApplied.empty());  // only Priests cast on a heal

  // Moves the clock past the 2 second cooldown from the first use, so none is running when the
  // second copy is used.
  player.time_ += 10;
  potion.Use(player, 0);
  EXPECT_EQ(player.inventory[0].amount, 0);
  // Still 0 after the first use: the refresh is asked for when the last copy goes, not whenever
  // the amount changes.
  EXPECT_EQ(player.inventoryRefreshes, 1);  // the slot ran empty
}

TEST_F(Potions, FullHealthOrManaKeepsThePotionButSpendsTheCooldown) {
  struct Case {
    const char* name;
    int playerClass;
    bool fullHealth, fullMana;
    std::int32_t amountAfter;
    std::size_t skillsCast;
  } cases[] = {
      {"Potion1", 0, true, false, 3, 0},
      {"Potion1", 3, true, false, 2, 1},  // a Priest's heal still casts "Priest3"
      {"Potion1", 1, false, true, 2, 0},
      {"PotionMana1", 0, false, true, 3, 0},
      {"PotionMana1", 0, true, false, 2, 0},
  };
  for (const auto& c : cases) {
    // Each row gets a fresh player, since cooldowns and recorded calls from one row would
    // otherwise carry into the next.
    testing::FakeItemUser p;
    p.class_ = c.playerClass;
    if (c.fullHealth) p.health_ = p.healthMax_;
    if (c.fullMana) p.mana_ = p.manaMax_;
    p.inventory[0] = ItemSlot(Copy(c.name), 3);
    Template<PotionItem>(c.name).Use(p, 0);
    // What counts is the stat the potion restores: Potion1 is kept at full health but used up at
    // full mana, and PotionMana1 the other way round. For a Priest the cast itself is enough to
    // use up a copy.
    EXPECT_EQ(p.inventory[0].amount, c.amountAfter) << c.name << " class " << c.playerClass;
    EXPECT_EQ(p.skillsApplied.size(), c.skillsCast) << c.name << " class " << c.playerClass;
    // Keyed by the cooldownCategory, which both potions share, and not by the item name.
    EXPECT_TRUE(p.cooldownEnds.contains("Potion"));
  }
}

TEST_F(Potions, PriestHealCastsTheSkillAndPlaysItsAnimation) {
  player.class_ = 3;
  Give(0, "Potion1");
  Template<PotionItem>("Potion1").Use(player, 0);
  EXPECT_EQ(player.skillsApplied, std::vector<std::string>{"Priest3"});
  // The animation played is the one ApplySkill returned, here the fake's default.
  EXPECT_EQ(player.animations, std::vector<std::string>{"heal"});

  testing::FakeItemUser silent;
  silent.class_ = 3;
  silent.skillAnimation = "";
  silent.inventory[0] = ItemSlot(Copy("Potion1"), 1);
  Template<PotionItem>("Potion1").Use(silent, 0);
  EXPECT_EQ(silent.skillsApplied.size(), 1u);
  EXPECT_TRUE(silent.animations.empty());
}

TEST_F(Potions, DeadPlayersUseNothing) {
  player.health_ = 0;
  Give(0, "Potion1");
  Give(1, "Stamina1");
  Template<PotionItem>("Potion1").Use(player, 0);
  Template<PotionStamina>("Stamina1").Use(player, 1);
  EXPECT_EQ(player.inventory[0].amount, 1);
  EXPECT_EQ(player.inventory[1].amount, 1);
  // Unlike full health, being dead stops the use before a cooldown is started.
  EXPECT_TRUE(player.cooldownEnds.empty());
}

TEST_F(Potions, StaminaPotionFillsToTheMaximumUnlessFull) {
  Give(0, "Stamina1", 1);
  player.staminaPercent_ = 1.0f;
  Template<PotionStamina>("Stamina1").Use(player, 0);
  EXPECT_EQ(player.inventory[0].amount, 1);
  EXPECT_EQ(player.stamina_, 250);
  // Lowered by hand because the fake does not derive the percentage from stamina_.
  player.staminaPercent_ = 0.2f;
  Template<PotionStamina>("Stamina1").Use(player, 0);
  EXPECT_EQ(player.stamina_, 500);
  EXPECT_EQ(player.inventory[0].amount, 0);
  // One refresh in total: the refused use left the slot alone, and the second emptied it.
  EXPECT_EQ(player.inventoryRefreshes, 1);
}

}  // namespace
}  // namespace tessera
