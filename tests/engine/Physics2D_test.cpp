/*
 * Exercises raycasts, point queries and trigger contacts on small hand-placed shapes. The fixture
 * creates boxes and circles that carry a TriggerJournal, and these journals write into one shared
 * vector in the order the callbacks arrive. Queries answer at once, whereas movement turns into
 * enter, stay and exit events when Game::Frame runs. A test therefore moves something, runs a
 * frame and calls take() to compare what was written since the last take().
 */
#include "engine/Physics2D.hpp"

#include <gtest/gtest.h>

#include <array>

#include "engine/BoxCollider2D.hpp"
#include "engine/CircleCollider2D.hpp"
#include "engine/Game.hpp"
#include "engine/TriggerListener2D.hpp"

namespace tessera {
namespace {

// Writes every trigger callback its object receives into a shared journal.
class TriggerJournal : public Component, public TriggerListener2D {
 public:
  // The journal is borrowed, not owned, so the vector has to outlive the callbacks that write to
  // it.
  explicit TriggerJournal(std::vector<std::string>* journal) : journal_(journal) {}
  void OnTriggerEnter2D(Collider2D& other) override { note("enter", other); }
  void OnTriggerStay2D(Collider2D& other) override { note("stay", other); }
  void OnTriggerExit2D(Collider2D& other) override { note("exit", other); }

 private:
  // An entry reads receiver, event, other: "zone:enter:walker" means that zone was told about
  // walker.
  void note(const char* what, Collider2D& other) {
    journal_->push_back(gameObject().name() + ":" + what + ":" + other.gameObject().name());
  }
  std::vector<std::string>* journal_;
};

class Physics2DTest : public ::testing::Test {
 protected:
  // A box is centred on its position, so the default size at (0.5, 0.5) covers 0 to 1 on both
  // axes. Size and trigger flag are set inside the setup callback, so they are in place before
  // CreateObject returns.
  GameObject& box(const std::string& name, Vector2 at, Vector2 size = {1, 1}, bool trigger = false) {
    return game.scene().CreateObject(name, nullptr, [&](GameObject& o) {
      o.transform().setPosition({at.x, at.y, 0});
      auto& c = o.AddComponent<BoxCollider2D>();
      c.size = size;
      c.isTrigger = trigger;
      o.AddComponent<TriggerJournal>(&journal);
    });
  }
  GameObject& circle(const std::string& name, Vector2 at, float radius) {
    return game.scene().CreateObject(name, nullptr, [&](GameObject& o) {
      o.transform().setPosition({at.x, at.y, 0});
      o.AddComponent<CircleCollider2D>().radius = radius;
      o.AddComponent<TriggerJournal>(&journal);
    });
  }
  // Hands over the entries and leaves the same vector empty, so the pointers held by the journals
  // stay valid and the next call sees only newer events.
  std::vector<std::string> take() { return std::exchange(journal, {}); }
  Physics2D& physics() { return Physics2D::of(game); }

  Game game;
  std::vector<std::string> journal;
};

using Strings = std::vector<std::string>;

TEST_F(Physics2DTest, RaycastReportsEveryHitNearestFirstAndTheBufferCapsIt) {
  // Made far to near so that registration order cannot pass for distance order.
  box("far", {9.5f, 0.5f});
  circle("mid", {5.5f, 0.5f}, 0.5f);
  box("near", {2.5f, 0.5f});
  box("aside", {5.5f, 3.5f});
  std::array<RaycastHit2D, 8> hits{};
  // The direction has length 2 on purpose: the distances below are in world units, so it must be
  // normalized first. Otherwise the near box would be reported at 1, not 2.
  std::size_t n = physics().Raycast({0.0f, 0.5f}, {2.0f, 0.0f}, 100.0f, hits);
  ASSERT_EQ(n, 3u);
  EXPECT_EQ(hits[0].collider->gameObject().name(), "near");
  // The left side of the near box is at 2.5 - 0.5 = 2, and the normal there points back towards
  // the ray's origin.
  EXPECT_FLOAT_EQ(hits[0].distance, 2.0f);
  EXPECT_EQ(hits[0].normal, Vector2(-1, 0));
  EXPECT_EQ(hits[1].collider->gameObject().name(), "mid");
  // The circle's nearest point on the ray is at 5.5 - 0.5 = 5.
  EXPECT_FLOAT_EQ(hits[1].distance, 5.0f);
  EXPECT_EQ(hits[2].collider->gameObject().name(), "far");

  std::array<RaycastHit2D, 2> small{};
  EXPECT_EQ(physics().Raycast({0.0f, 0.5f}, {1, 0}, 100.0f, small), 2u);
  EXPECT_EQ(small[1].collider->gameObject().name(), "mid");  // the cap keeps the nearest hits
  // With a limit of 4 the box at distance 2 counts and the circle at 5 does not.
  EXPECT_EQ(physics().Raycast({0.0f, 0.5f}, {1, 0}, 4.0f, hits), 1u);  // distance limits too
  // An empty buffer has room for no hits, so the count is 0 even though shapes lie on the ray.
  EXPECT_EQ(physics().Raycast({0.0f, 0.5f}, {1, 0}, 100.0f, std::span<RaycastHit2D>{}), 0u);
}

TEST_F(Physics2DTest, RaycastEdgeCases) {
  box("wall", {0.5f, 0.5f});
  std::array<RaycastHit2D, 4> hits{};
  struct Case {
    const char* name;
    Vector2 origin, direction;
    float distance;
    std::size_t expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The wall covers 0 to 1 on both axes. The parallel ray runs at y = 2 and has no y movement, so
  // it can never come in range, and dividing by that zero component must not produce a hit. The
  // diagonal ray enters exactly at the corner (0, 0). A NaN origin has to yield no hit, though
  // comparisons with NaN are all false.
  const Case cases[] = {
      {"starts inside: hit at zero", {0.5f, 0.5f}, {1, 0}, 1.0f, 1},
      {"points away", {3, 0.5f}, {1, 0}, 100, 0},
      {"zero direction", {3, 0.5f}, {0, 0}, 100, 0},
      {"negative distance", {3, 0.5f}, {-1, 0}, -1, 0},
      {"infinite distance", {3, 0.5f}, {-1, 0}, inf, 1},
      {"NaN origin", {nan, 0.5f}, {-1, 0}, 100, 0},
      {"parallel outside the slab", {3, 2.0f}, {-1, 0}, 100, 0},
      {"diagonal", {-1, -1}, {1, 1}, 100, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(physics().Raycast(c.origin, c.direction, c.distance, hits), c.expected) << c.name;
  }
  ASSERT_EQ(physics().Raycast({0.5f, 0.5f}, {1, 0}, 1.0f, hits), 1u);
  EXPECT_EQ(hits[0].distance, 0.0f);
}

TEST_F(Physics2DTest, QueriesFilterByLayerAndTriggersAndSkipDisabledColliders) {
  auto& a = box("a", {0.5f, 0.5f});
  auto& b = box("b", {0.5f, 0.5f}, {1, 1}, /*trigger=*/true);
  b.GetComponent<Collider2D>()->layer = 3;
  EXPECT_EQ(physics().OverlapPointAll({0.5f, 0.5f}).size(), 2u);
  // Both boxes cover the point; the single answer is the one created first.
  EXPECT_EQ(physics().OverlapPoint({0.5f, 0.5f}), a.GetComponent<Collider2D>());
  // The mask is a set of layer bits: 1u << 3 admits layer 3 alone, which leaves out a.
  EXPECT_EQ(physics().OverlapPoint({0.5f, 0.5f}, 1u << 3), b.GetComponent<Collider2D>());
  EXPECT_EQ(physics().OverlapPoint({1.5f, 0.5f}), nullptr);
  physics().queriesHitTriggers = false;
  EXPECT_EQ(physics().OverlapPointAll({0.5f, 0.5f}).size(), 1u);
  a.SetActive(false);
  // Now a is inactive and b is filtered out as a trigger, so nothing remains although both still
  // cover the point.
  EXPECT_EQ(physics().OverlapPoint({0.5f, 0.5f}), nullptr);
  a.SetActive(true);
  EXPECT_EQ(physics().OverlapPoint({0.5f, 0.5f}), a.GetComponent<Collider2D>());
}

TEST_F(Physics2DTest, ShapesFollowOffsetAndScale) {
  auto& o = circle("c", {0, 0}, 0.5f);
  auto* c = o.GetComponent<CircleCollider2D>();
  c->offset = {2, 0};
  o.transform().setLocalScale({2, 2, 1});  // radius 1 around (4, 0)
  // Scale applies to the offset as well as the radius: 2 * 2 = 4 for the centre and 0.5 * 2 = 1
  // for the radius. The circle spans x from 3 to 5, which takes in 4.9 but no longer the object's
  // own position.
  EXPECT_TRUE(c->OverlapPoint({4.9f, 0}));
  EXPECT_FALSE(c->OverlapPoint({0, 0}));
  EXPECT_EQ(c->bounds(), Rect::Centered({4, 0}, {2, 2}));
}

TEST_F(Physics2DTest, TriggerEntersStaysAndExitsAsAColliderMoves) {
  box("zone", {0.5f, 0.5f}, {1, 1}, /*trigger=*/true);
  auto& walker = box("walker", {5.5f, 0.5f});
  game.Frame(0.1);
  EXPECT_TRUE(take().empty());

  walker.transform().setPosition({0.5f, 0.5f, 0});
  game.Frame(0.1);
  // One contact is told to both objects, whichever of them holds the trigger.
  EXPECT_EQ(take(), (Strings{"zone:enter:walker", "walker:enter:zone"}));
  game.Frame(0.1);
  EXPECT_EQ(take(), (Strings{"zone:stay:walker", "walker:stay:zone"}));

  // The walker now covers x from 1 to 2 and the zone 0 to 1, so they share only the line x = 1,
  // which has no area.
  walker.transform().setPosition({1.5f, 0.5f, 0});  // touching the edge is outside
  game.Frame(0.1);
  EXPECT_EQ(take(), (Strings{"zone:exit:walker", "walker:exit:zone"}));
  game.Frame(0.1);
  EXPECT_TRUE(take().empty());
}

TEST_F(Physics2DTest, DestroyingOrSwitchingOffAColliderEndsItsContacts) {
  box("zone", {0.5f, 0.5f}, {1, 1}, /*trigger=*/true);
  auto& monster = box("monster", {0.5f, 0.5f});
  auto& other = box("other", {0.5f, 0.5f});
  game.Frame(0.1);
  take();
  // The zone touches monster and other. These two also overlap each other, but neither is a
  // trigger, so that pair makes no contact.
  EXPECT_EQ(physics().contactCount(), 2u);

  game.scene().Destroy(monster);
  game.Frame(0.1);  // the exit comes while the monster still exists, at the end of the frame
  Strings j = take();
  // Searches rather than comparing the whole list, because the zone and the other box still touch
  // and may write events in the same frame.
  EXPECT_NE(std::find(j.begin(), j.end(), "zone:exit:monster"), j.end());
  EXPECT_EQ(physics().contactCount(), 1u);

  other.GetComponent<Collider2D>()->setEnabled(false);
  // No frame runs between the switch and this check: disabling a collider delivers its exits at
  // once, and the next frame must not repeat them.
  EXPECT_EQ(take(), (Strings{"zone:exit:other", "other:exit:zone"}));
  game.Frame(0.1);
  EXPECT_TRUE(take().empty());
  other.GetComponent<Collider2D>()->setEnabled(true);
  game.Frame(0.1);
  // Switching back on starts a new contact, so it reports an enter, not a stay.
  EXPECT_EQ(take(), (Strings{"zone:enter:other", "other:enter:zone"}));
}

TEST_F(Physics2DTest, StaticPairsAndOwnCollidersNeverTouch) {
  auto& zone = box("zone", {0.5f, 0.5f}, {1, 1}, /*trigger=*/true);
  auto& wall = box("wall", {0.5f, 0.5f});
  zone.GetComponent<Collider2D>()->isStatic = true;
  wall.GetComponent<Collider2D>()->isStatic = true;
  zone.AddComponent<BoxCollider2D>();  // a second shape on the trigger's own object
  game.Frame(0.1);
  EXPECT_TRUE(take().empty());
  // One side that is not static is enough for the pair to be tested again, even though nothing has
  // moved.
  wall.GetComponent<Collider2D>()->isStatic = false;
  game.Frame(0.1);
  EXPECT_EQ(take(), (Strings{"zone:enter:wall", "wall:enter:zone"}));
}

TEST_F(Physics2DTest, LargeZonesDistantAndBrokenPositionsAllMeetTheirNeighbours) {
  box("zone", {50, 50}, {100, 100}, /*trigger=*/true);  // spans far more buckets than a unit does
  box("inside", {97.5f, 3.5f});
  // This box covers -4.4 to -3.4 and its neighbour -4.7 to -3.7, so they overlap between -4.4 and
  // -3.7 on both axes.
  box("aura", {-3.9f, -3.9f}, {1, 1}, true);  // straddles bucket edges below zero
  box("neighbour", {-4.2f, -4.2f});
  // Floats near 1e10 are 1024 apart, so a box of size 1 would collapse to a point here; the huge
  // size keeps its edges distinct.
  box("far", {1.0e10f, 1.0e10f}, {1.0e8f, 1.0e8f});  // beyond the bucket range
  // A NaN position must neither touch anything nor upset the pairing of the others.
  box("broken", {std::numeric_limits<float>::quiet_NaN(), 0});
  box("farTrigger", {1.0e10f, 1.0e10f}, {1.0e8f, 1.0e8f}, true);
  game.Frame(0.1);
  Strings j = take();
  // Sorted because the order in which separate pairs are found is not what is being checked. Three
  // contacts give six entries.
  std::sort(j.begin(), j.end());
  EXPECT_EQ(j, (Strings{"aura:enter:neighbour", "far:enter:farTrigger", "farTrigger:enter:far", "inside:enter:zone",
                        "neighbour:enter:aura", "zone:enter:inside"}));
}

TEST_F(Physics2DTest, TwoTriggersMakeOneContact) {
  box("a", {0.5f, 0.5f}, {1, 1}, true);
  box("b", {0.8f, 0.5f}, {1, 1}, true);
  game.Frame(0.1);
  EXPECT_EQ(take(), (Strings{"a:enter:b", "b:enter:a"}));
  // Either box could act as the trigger side, but the pair must not be counted once for each.
  EXPECT_EQ(physics().contactCount(), 1u);
}

TEST_F(Physics2DTest, ACallbackThatDisablesAnotherColliderSkipsItsPendingEvents) {
  box("zone", {0.5f, 0.5f}, {1, 1}, true);
  auto& first = box("first", {0.5f, 0.5f});
  auto& second = box("second", {0.5f, 0.5f});
  // Switches off another collider from within an enter callback, while the events of that frame
  // are still being delivered.
  class Disabler : public Component, public TriggerListener2D {
   public:
    explicit Disabler(Collider2D* target) : target_(target) {}
    void OnTriggerEnter2D(Collider2D&) override { target_->setEnabled(false); }
   private:
    Collider2D* target_;
  };
  first.AddComponent<Disabler>(second.GetComponent<Collider2D>());
  game.Frame(0.1);
  Strings j = take();
  // The zone overlaps both boxes when the frame begins, but second is off by the time its turn
  // comes. The event must be checked again just before delivery, or the zone would hear about a
  // disabled collider.
  EXPECT_EQ(std::count(j.begin(), j.end(), "zone:enter:second"), 0);
  // The pair of zone and first is the one contact left.
  EXPECT_EQ(physics().contactCount(), 1u);
}

}  // namespace
}  // namespace tessera
