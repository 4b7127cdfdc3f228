/*
 * Places child rectangles through vertical, horizontal and grid groups and compares exact
 * coordinates. The fixture builds a group object with a RectTransform and hangs sized rows under
 * it; positions are then set either by a whole Game::Frame or by calling Arrange directly.
 * Expected values count from the parent's lower left corner with y pointing up, so the first row
 * has the highest y.
 */
#include "engine/LayoutGroup.hpp"

#include <gtest/gtest.h>

#include "engine/Game.hpp"
#include "engine/GridLayoutGroup.hpp"
#include "engine/HorizontalLayoutGroup.hpp"
#include "engine/RectTransform.hpp"
#include "engine/VerticalLayoutGroup.hpp"

namespace tessera {
namespace {

class LayoutTest : public ::testing::Test {
 protected:
  template <class Layout>
  Layout& group(Vector2 size) {
    auto& o = game.scene().CreateObject("group");
    o.AddComponent<RectTransform>().size = size;
    return o.AddComponent<Layout>();
  }
  RectTransform& child(Component& group, Vector2 size, bool active = true) {
    auto& o = game.scene().CreateObject("row", &group.transform());
    auto& r = o.AddComponent<RectTransform>();
    r.size = size;
    o.SetActive(active);
    return r;
  }
  Game game;
};

TEST_F(LayoutTest, VerticalStacksShownChildrenFromTheTop) {
  auto& g = group<VerticalLayoutGroup>({100, 100});
  g.spacing = 5;
  auto& a = child(g, {100, 20});
  auto& hidden = child(g, {100, 20}, false);
  auto& b = child(g, {100, 30});
  hidden.anchoredPosition = {7, 7};
  game.Frame(0.016);  // layouts arrange late in the frame
  // The group is 100 high: the first row sits at 100 - 20 = 80, the next at 80 - 5 - 30 = 45. The
  // inactive row takes neither height nor spacing and keeps the position it had.
  EXPECT_EQ(a.anchoredPosition, Vector2(0, 80));
  EXPECT_EQ(b.anchoredPosition, Vector2(0, 45));
  EXPECT_EQ(hidden.anchoredPosition, Vector2(7, 7));
}

TEST_F(LayoutTest, HorizontalAndGrid) {
  auto& h = group<HorizontalLayoutGroup>({300, 40});
  h.spacing = 10;
  child(h, {50, 40});
  auto& second = child(h, {50, 40});
  h.Arrange();
  // One width plus one gap: 50 + 10 = 60.
  EXPECT_EQ(second.anchoredPosition, Vector2(60, 0));

  auto& grid = group<GridLayoutGroup>({140, 200});
  grid.cellSize = {40, 40};
  grid.spacing = {10, 10};
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 4; ++i) cells.push_back(&child(grid, {1, 1}));
  grid.Arrange();
  EXPECT_EQ(grid.columnCount(), 3);  // 40 + 10 + 40 + 10 + 40 = 140
  // The third column starts at 2 * (40 + 10) = 100, and the top row at 200 - 40 = 160. The fourth
  // cell wraps to x 0, one cell and gap lower: 160 - 50 = 110.
  EXPECT_EQ(cells[2]->anchoredPosition, Vector2(100, 160));
  EXPECT_EQ(cells[3]->anchoredPosition, Vector2(0, 110));
  EXPECT_EQ(cells[3]->size, Vector2(40, 40));
}

TEST_F(LayoutTest, ScreenRectAddsTheParentsCorners) {
  auto& g = group<VerticalLayoutGroup>({100, 100});
  g.GetComponent<RectTransform>()->anchoredPosition = {10, 20};
  auto& r = child(g, {5, 5});
  r.anchoredPosition = {1, 2};
  EXPECT_EQ(r.screenRect(), (Rect{11, 22, 5, 5}));
  r.SetScreenPosition({0, 0});
  // Setting a screen position is the inverse: the parent's corner (10, 20) is subtracted from the
  // requested (0, 0).
  EXPECT_EQ(r.anchoredPosition, Vector2(-10, -20));
}

}  // namespace
}  // namespace tessera
