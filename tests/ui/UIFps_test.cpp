/*
 * Checks how UIFps prints frame time and round trip, both given in seconds, and where UILatency
 * draws the line between its levels.
 */
#include "ui/UIFps.hpp"

#include <gtest/gtest.h>

namespace tessera {
namespace {

TEST(FrameRateAndLatency, TextsRoundHalvesToEvenAndTheLightsSplitAtTheirThresholds) {
  struct Format {
    float frame;
    double rtt;
    const char* text;
  };
  // Half the round trip is printed in milliseconds: 0.001 s gives 0.5, which rounds to 0, and
  // 0.003 s gives 1.5, which rounds to 2. A zero frame time prints 0fps.
  for (const Format& f : {Format{1.0f / 60.0f, 0.2, "60fps - 100ms"}, Format{0.021f, 0.001, "48fps - 0ms"},
                          Format{0.5f, 0.003, "2fps - 2ms"}, Format{0.0f, 0.0, "0fps - 0ms"}}) {
    EXPECT_EQ(UIFps::Format(f.frame, f.rtt), f.text);
  }
  UILatency light;
  struct Level {
    double oneWay;
    UILatency::Level level;
  };
  // A value exactly on a limit still belongs to the better level.
  for (const Level& l : {Level{0.0, UILatency::Level::Good}, Level{0.3, UILatency::Level::Good},
                         Level{0.30001, UILatency::Level::Okay}, Level{2.0, UILatency::Level::Okay},
                         Level{2.00001, UILatency::Level::Bad}}) {
    EXPECT_EQ(light.Classify(l.oneWay), l.level) << l.oneWay;
  }
}

}  // namespace
}  // namespace tessera
