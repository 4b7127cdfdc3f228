#include "server/InterestGrid.hpp"

#include <gtest/gtest.h>

using namespace tessera;
using Ids = std::vector<InterestGrid::Id>;

TEST(InterestGrid, QueryFindsTheSquareAcrossBucketsAndNegativeCells) {
  InterestGrid grid(5, 7);
  grid.place(1, {0, 0});
  grid.place(2, {5, -5});   // corner of the square
  grid.place(3, {6, 0});    // just outside
  grid.place(4, {-5, 3});
  grid.place(5, {-4000, 9});
  Ids out;
  grid.query({0, 0}, 5, out);
  EXPECT_EQ(out, (Ids{1, 2, 4}));
  grid.place(3, {-1, -1});  // moved into range, across a bucket edge
  grid.remove(4);
  grid.remove(42);          // unknown: nothing happens
  grid.query({0, 0}, 5, out);
  EXPECT_EQ(out, (Ids{1, 2, 3}));
  EXPECT_EQ(grid.size(), 4u);
  grid.query({INT32_MAX, INT32_MIN}, 5, out);
  EXPECT_TRUE(out.empty()) << "the edge of the coordinate range does not overflow";
}

TEST(InterestGrid, RefreshReportsEnteredAndLeftWithHysteresis) {
  InterestGrid grid(5, 7);
  grid.place(10, {0, 0});  // the observer itself
  grid.place(1, {3, 0});
  grid.place(2, {6, 0});
  Ids visible;
  InterestGrid::Change change;
  grid.refresh(10, {0, 0}, visible, change);
  EXPECT_EQ(visible, (Ids{1}));
  EXPECT_EQ(change.entered, (Ids{1}));
  EXPECT_TRUE(change.left.empty());

  grid.place(1, {7, 0});   // beyond enter, within leave: stays
  grid.place(2, {5, 0});   // comes into enter range
  grid.refresh(10, {0, 0}, visible, change);
  EXPECT_EQ(visible, (Ids{1, 2}));
  EXPECT_EQ(change.entered, (Ids{2}));
  EXPECT_TRUE(change.left.empty());

  grid.place(1, {8, 0});   // beyond leave
  grid.remove(2);          // gone from the world
  grid.refresh(10, {0, 0}, visible, change);
  EXPECT_TRUE(visible.empty());
  EXPECT_EQ(change.left, (Ids{1, 2}));
}
