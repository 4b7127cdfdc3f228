#include "engine/Slider.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "engine/Game.hpp"

namespace tessera {
namespace {

TEST(Slider, ClampsRoundsAndNotifiesOnlyOnChange) {
  Game game;
  auto& slider = game.scene().CreateObject("amount").AddComponent<Slider>();
  std::vector<float> told;
  slider.onValueChanged.AddListener([&](float v) { told.push_back(v); });
  slider.setWholeNumbers(true);
  slider.setMaxValue(5);
  slider.setMinValue(1);  // moves the value from 0 to 1
  slider.setValue(2.5f);  // halves to even
  slider.setValue(2.0f);  // unchanged: quiet
  slider.setValue(99.0f);
  slider.SetValueWithoutNotify(3.0f);
  slider.setValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(told, (std::vector<float>{1, 2, 5}));
  EXPECT_EQ(slider.value(), 3.0f);
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.5f);
  slider.setMaxValue(2);  // the bound pulls the value in and says so
  EXPECT_EQ(told.back(), 2.0f);
}

}  // namespace
}  // namespace tessera
