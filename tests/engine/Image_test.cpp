/*
 * Checks that an image's fill amount is limited to the range 0 to 1.
 */
#include "engine/Image.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "engine/Game.hpp"

namespace tessera {
namespace {

TEST(Image, FillAmountStaysInTheUnitRange) {
  Game game;
  auto& image = game.scene().CreateObject("cooldown").AddComponent<Image>();
  // NaN needs its own case because it compares false with both limits and could slip through a
  // simple clamp.
  const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {2.0f, 1.0f},
                                           {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  for (auto [in, out] : cases) {
    image.setFillAmount(in);
    EXPECT_EQ(image.fillAmount(), out) << in;
  }
}

}  // namespace
}  // namespace tessera
