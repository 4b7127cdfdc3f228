// Random interleavings of the economy's commands among three players on the real server; see
// EconomyModel. TESSERA_ECONOMY_STEPS sets the number of steps: 5000 in the ordinary run, 50000 in
// the soak (economy_property_soak).
#include <gtest/gtest.h>

#include <cstdlib>

#include "EconomyModel.hpp"
#include "engine/Game.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "server/ServerPlayer.hpp"
#include "server/economy/ServerEconomy.hpp"

using namespace tessera;
using namespace tessera::test;

namespace {

int stepsWanted(int fallback) {
  const char* v = std::getenv("TESSERA_ECONOMY_STEPS");
  return v != nullptr && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

TEST(EconomyProperty, RandomInterleavingsKeepEveryItemAndCoinAccountedFor) {
  const int steps = stepsWanted(5000);
  for (std::uint32_t seed : {7u}) {
    EconomyModel m(seed);
    {
      Game::Scope scope(m.server().game());
      for (int i = 0; i < EconomyModel::kPlayers; ++i) {
        ServerPlayer* p = m.player(i);
        ASSERT_NE(p, nullptr);
        p->setGold(2000 + 500 * i);
        p->coins.set(300);
        p->InventoryChanged();
      }
    }
    std::int64_t trades = 0;
    for (int s = 0; s < steps; ++s) {
      ServerEconomy* before = ServerEconomy::of(m.server().game());
      const std::int64_t settled = before != nullptr ? before->trade().settled : 0;
      const bool ok = m.Step();
      // A restart starts a new count.
      if (ServerEconomy* after = ServerEconomy::of(m.server().game()); after == before && after != nullptr) {
        trades += after->trade().settled - settled;
      }
      if (!ok) {
        std::string trail;
        for (const std::string& t : m.trail()) trail += "\n  " + t;
        FAIL() << "seed " << seed << ", step " << s << ": " << m.failure() << "\nlast actions:" << trail;
      }
    }
    EXPECT_GT(trades, 0) << "the interleavings settled no trade at all";
  }
}

}  // namespace
