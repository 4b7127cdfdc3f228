/*
 * Drives the joystick by hand through press, cancel and release, checking the background's
 * visibility and the release flag along the way.
 */
#include "player/SpellJoystick.hpp"

#include <gtest/gtest.h>

#include "engine/Game.hpp"
#include "engine/Scene.hpp"

namespace tessera {
namespace {

TEST(SpellJoystick, TheBackgroundShowsWhileHeldAndACancelledReleaseCountsForNothing) {
  Game game;
  Game::Scope scope(game);
  auto& stick = game.scene().CreateObject("stick").AddComponent<SpellJoystick>();
  GameObject& back = game.scene().CreateObject("background");
  back.SetActive(false);
  stick.background = Ref<GameObject>(&back);
  stick.PointerDown();
  EXPECT_TRUE(back.activeSelf());
  stick.Cancel();
  EXPECT_FALSE(back.activeSelf());
  // The cancel already ended the hold, so this release must leave the flag unset.
  stick.PointerUp();
  EXPECT_FALSE(stick.releaseJoystick);
  stick.PointerDown();
  stick.PointerUp();
  EXPECT_TRUE(stick.releaseJoystick);
  // Cleared by hand so that the last check can only see the release made while not interactable.
  stick.releaseJoystick = false;
  stick.interactable = false;
  stick.PointerDown();
  EXPECT_FALSE(back.activeSelf());
  stick.PointerUp();
  EXPECT_FALSE(stick.releaseJoystick);
}

}  // namespace
}  // namespace tessera
