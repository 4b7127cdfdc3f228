/*
 * A list of rows is resized to a wanted amount from a template, and the result is checked both
 * right after the call and after the next frame. The two moments differ because a removed row
 * leaves the list at once, while its object stays in the scene until the frame runs. The last test
 * covers the query for a focused input field.
 */
#include "engine/UIUtils.hpp"

#include <gtest/gtest.h>

#include "engine/Game.hpp"
#include "engine/InputField.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Text.hpp"

namespace tessera {
namespace {

class BalancePrefabsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    row.name = "SlotRow";
    // The local offset (3, 4) differs from the list's position (100, 100), so a row placed in
    // world space by mistake would show.
    row.build = [](GameObject& o) {
      o.transform().setLocalPosition({3, 4, 0});
      o.AddComponent<RectTransform>();
      o.AddComponent<Text>();
    };
    list = &game.scene().CreateObject("list").transform();
    list->setPosition({100, 100, 0});
  }
  // Rows are counted across the whole scene, not under the list, so a row that was detached but
  // not marked for destruction still counts.
  std::size_t liveRows() {
    std::size_t n = 0;
    for (const auto& o : game.scene().objects()) n += o->name() == "SlotRow" && !o->destroyRequested() ? 1 : 0;
    return n;
  }

  Game game;
  ObjectTemplate row;
  Transform* list = nullptr;
};

TEST_F(BalancePrefabsTest, GrowsAndShrinksToExactlyTheAmount) {
  struct Step {
    std::int32_t amount;
    std::size_t children;
  };
  // 10, then 7, then 3, then 7 again: the list's edge cases from the windows.
  const Step steps[] = {{10, 10}, {7, 7}, {3, 3}, {7, 7}, {0, 0}, {-5, 0}, {2, 2}};
  // The steps run on one list, so each starts from the previous amount; -5 is treated as 0.
  for (const Step& s : steps) {
    UIUtils::BalancePrefabs(row, s.amount, *list);
    EXPECT_EQ(list->childCount(), s.children) << "amount " << s.amount;
    game.Frame(0.016);
    EXPECT_EQ(list->childCount(), s.children) << "after the frame, amount " << s.amount;
    EXPECT_EQ(liveRows(), s.children);
    // The one extra object is the list itself.
    EXPECT_EQ(game.scene().objectCount(), s.children + 1);
  }
}

TEST_F(BalancePrefabsTest, KeepsSurvivorsAndTheTemplateLayout) {
  UIUtils::BalancePrefabs(row, 3, *list);
  GameObject* first = &list->GetChild(0)->gameObject();
  GameObject* third = &list->GetChild(2)->gameObject();
  EXPECT_EQ(list->GetChild(1)->localPosition(), (Vector3{3, 4, 0}));
  UIUtils::BalancePrefabs(row, 2, *list);
  EXPECT_EQ(&list->GetChild(0)->gameObject(), first);
  // The pointer may still be read here because no frame has run since the row was marked.
  EXPECT_TRUE(third->destroyRequested());  // the last one went
}

TEST_F(BalancePrefabsTest, ShrinkAndGrowInOneFrameNeverHandsOutADoomedRow) {
  UIUtils::BalancePrefabs(row, 5, *list);
  game.Frame(0.016);
  UIUtils::BalancePrefabs(row, 1, *list);
  // Four rows are doomed at this point, so three new ones must be built instead of taking those
  // back.
  UIUtils::BalancePrefabs(row, 4, *list);
  ASSERT_EQ(list->childCount(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(list->GetChild(i)->gameObject().destroyRequested()) << i;
  // A row destroyed by someone else is not counted either.
  game.scene().Destroy(list->GetChild(0)->gameObject());
  // One of the four is marked, leaving three usable rows, so a plain child count would wrongly
  // find nothing to add.
  UIUtils::BalancePrefabs(row, 4, *list);
  ASSERT_EQ(list->childCount(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(list->GetChild(i)->gameObject().destroyRequested()) << i;
  game.Frame(0.016);
  EXPECT_EQ(liveRows(), 4u);
}

TEST(UIUtils, AnyInputActiveFollowsTheFocus) {
  Game game;
  auto& field = game.scene().CreateObject("chat").AddComponent<InputField>();
  EXPECT_FALSE(UIUtils::AnyInputActive(game.scene()));
  field.ActivateInputField();
  EXPECT_TRUE(UIUtils::AnyInputActive(game.scene()));
  field.gameObject().SetActive(false);  // hiding the field ends the edit
  EXPECT_FALSE(field.isFocused());
}

}  // namespace
}  // namespace tessera
