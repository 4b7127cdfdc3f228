/*
 * Checks the paging sums of UIPatreon through static calls, without a game or a scene.
 */
#include <gtest/gtest.h>

#include "ui/UIPatreon.hpp"

using tessera::UIPatreon;

TEST(UIPatreon, TwentyNamesAPageAndTheLastPageShowsWhatIsLeft) {
  struct Case {
    std::size_t count;
    int pages;
    int page;
    int shown;
  };
  // Pages count from 0: 41 names fill pages 0 and 1, leave one for page 2, and page 3 is past the
  // end and shows none.
  const Case cases[] = {
      {0, 0, 0, 0}, {1, 1, 0, 1}, {20, 1, 0, 20}, {21, 2, 1, 1}, {40, 2, 1, 20}, {41, 3, 2, 1}, {41, 3, 0, 20}, {41, 3, 3, 0},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(UIPatreon::Pages(k.count), k.pages) << k.count << " names";
    EXPECT_EQ(UIPatreon::ShownOn(k.count, k.page), k.shown) << k.count << " names, page " << k.page;
  }
}
